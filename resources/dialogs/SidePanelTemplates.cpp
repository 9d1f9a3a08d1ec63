/*
 * Builds the side panel's dialog template in code and registers it with the dialog template
 * registry. SidePanel stacks three group frames down a 188 x 510 child panel: Channel, Horizontal
 * and Trigger. It calls AddChannel twice to lay out each channel's check box, three lists and knob
 * from a given top. RegisterSidePanelTemplates builds and registers the template on its first call
 * only.
 */
#include "resources/dialogs/SidePanelTemplates.h"

#include "resources/Resource.h"
#include "resources/dialogs/TemplateBuilder.h"

namespace kv {

namespace {

using namespace dialog_build;

// Lists in the left column, knob (88 x 86) in the right one.
constexpr int kListX = 10;
constexpr int kListW = 80;
constexpr int kRowH = 22;
// Two to the right of the list column's edge (10 + 80 = 90); the knob ends at 92 + 88 = 180,
// inside the frames, which run from 2 to 186.
constexpr int kKnobX = 92;
constexpr int kKnobW = 88;
constexpr int kKnobH = 86;

// Lays out one channel's block from its top: the check box, then lists at +22, +48 and +74, ending
// at top + 96, with the knob beside them from top + 6 to top + 92. The two calls use tops 18 and
// 118, so CH2's block ends at 214, inside the Channel frame, which ends at 222.
void AddChannel(std::vector<DialogControlTemplate>& out, int top, UINT onId, const char* name, UINT voltId,
                UINT couplingId, UINT probeId, UINT knobId) {
    out.push_back(Control(onId, ControlKind::CheckBox, name, kListX, top, kListW, 20, kTab));
    out.push_back(Control(voltId, ControlKind::ComboBox, "", kListX, top + 22, kListW, kRowH, kTab));
    out.push_back(Control(couplingId, ControlKind::ComboBox, "", kListX, top + 48, kListW, kRowH, kTab));
    // Only the probe list gets its items in the template; the other lists are created empty here.
    out.push_back(Control(probeId, ControlKind::ComboBox, "", kListX, top + 74, kListW, kRowH, kTab,
                          {"x 1", "x 10", "x 100", "x 1000"}));
    // The knob is passed no kTab, unlike the controls of the list column.
    out.push_back(Control(knobId, ControlKind::Custom, "", kKnobX, top + 6, kKnobW, kKnobH));
}

DialogTemplate SidePanel() {
    DialogTemplate t;
    t.id = IDD_SIDEBAR;
    t.caption = "";
    t.style = WS_CHILD; // a panel inside the view's tab control
    // A height of 510 leaves room for the Trigger frame, which ends at 334 + 172 = 506.
    t.size = SIZE{188, 510};
    std::vector<DialogControlTemplate>& c = t.controls;

    c.push_back(Control(IDC_CHANNEL_FRAME, ControlKind::GroupBox, "Channel", 2, 2, 184, 220));
    AddChannel(c, 18, IDC_CH1_ON, "CH1", IDC_CH1_VOLTDIV, IDC_CH1_COUPLING, IDC_CH1_PROBE, IDC_KNOB_CH1);
    AddChannel(c, 118, IDC_CH2_ON, "CH2", IDC_CH2_VOLTDIV, IDC_CH2_COUPLING, IDC_CH2_PROBE, IDC_KNOB_CH2);

    // Starts 4 below the Channel frame's bottom (2 + 220 = 222).
    c.push_back(Control(IDC_HORIZONTAL_FRAME, ControlKind::GroupBox, "Horizontal", 2, 226, 184, 104));
    c.push_back(Control(IDC_TIMEDIV_LABEL, ControlKind::Static, "Time / DIV", kListX, 242, kListW, 18));
    c.push_back(Control(IDC_TIMEDIV, ControlKind::ComboBox, "", kListX, 260, kListW, kRowH, kTab));
    c.push_back(Control(IDC_FORMAT_LABEL, ControlKind::Static, "Format", kListX, 284, kListW, 18));
    c.push_back(Control(IDC_FORMAT, ControlKind::ComboBox, "", kListX, 302, kListW, kRowH, kTab,
                        {"Y - T", "Roll", "X - Y"}));
    c.push_back(Control(IDC_KNOB_TIME, ControlKind::Custom, "", kKnobX, 240, kKnobW, kKnobH));

    // Each trigger row puts a 92-wide label on the left and a list from 104 to 180 beside it.
    constexpr int kLabelW = 92;
    constexpr int kComboX = 104;
    constexpr int kComboW = 76;
    c.push_back(Control(IDC_TRIGGER_FRAME, ControlKind::GroupBox, "Trigger", 2, 334, 184, 172));
    c.push_back(
        Control(IDC_TRIGGER_MODE_LABEL, ControlKind::Static, "Trigger Mode", kListX, 354, kLabelW, 18));
    c.push_back(Control(IDC_TRIGGER_MODE, ControlKind::ComboBox, "", kComboX, 352, kComboW, kRowH, kTab));
    c.push_back(Control(IDC_SWEEP_LABEL, ControlKind::Static, "Trigger Sweep", kListX, 380, kLabelW, 18));
    c.push_back(Control(IDC_TRIGGER_SWEEP, ControlKind::ComboBox, "", kComboX, 378, kComboW, kRowH, kTab));
    c.push_back(
        Control(IDC_TRIGGER_SOURCE_LABEL, ControlKind::Static, "Trigger Source", kListX, 406, kLabelW, 18));
    c.push_back(Control(IDC_TRIGGER_SOURCE, ControlKind::ComboBox, "", kComboX, 404, kComboW, kRowH, kTab));
    // The slope caption reads "When Pulse Width" in Pulse mode, wider than the label column
    // beside a list: it has a line of its own across the frame, its list below it.
    c.push_back(Control(IDC_SLOPE_LABEL, ControlKind::Static, "Trigger Slope", kListX, 430,
                        kComboX + kComboW - kListX, 18));
    c.push_back(Control(IDC_TRIGGER_SLOPE, ControlKind::ComboBox, "", kComboX, 448, kComboW, kRowH, kTab));
    c.push_back(Control(IDC_PULSE_WIDTH_LABEL, ControlKind::Static, "Pulse Width", kListX, 476, kLabelW, 18));
    // The pulse width shows on a flat button so that a click reaches the panel as a command.
    c.push_back(Control(IDC_PULSE_WIDTH, ControlKind::Button, "10.0nS", kComboX, 474, kComboW, kRowH, kTab));
    return t;
}

} // namespace

void RegisterSidePanelTemplates() {
    // A function-local static runs the lambda once, so repeated calls register the template only
    // once.
    static const bool registered = [] {
        RegisterDialogTemplate(SidePanel());
        return true;
    }();
    (void)registered;
}

} // namespace kv
