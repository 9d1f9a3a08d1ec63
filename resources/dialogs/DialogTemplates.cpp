/*
 * Builds the main form view and three application dialogs (About, the device-search warning and
 * the device chooser) as DialogTemplate data. RegisterAppDialogTemplates hands each of them to
 * RegisterDialogTemplate. Every template is a fresh value made by its own function: a resource id,
 * an optional caption and a size, then the controls. Each control is given as id, kind and text,
 * then x, y, width and height, with optional style bits.
 */
#include "resources/dialogs/DialogTemplates.h"

#include "resources/Resource.h"
#include "resources/dialogs/TemplateBuilder.h"

namespace kv {

namespace {

using namespace dialog_build;

// The form view: side-panel frame at the right, status strip on top, the screen panel and the
// channel information bar below it. The view lays them out again on every size change.
DialogTemplate FormView() {
    // The sizes add up exactly. The tab control takes x 596 to 784 over the full 520 height, and
    // the left 596 columns split into 30 + 460 + 30 = 520 for the status strip, the screen and the
    // channel bar. There is no caption, and only the tab control carries explicit styles;
    // WS_CLIPCHILDREN keeps its own painting off its child windows.
    DialogTemplate t;
    t.id = IDD_KELVANE_FORM;
    t.size = SIZE{784, 520};
    t.controls = {
        Control(IDC_SIDEBAR_TAB, ControlKind::TabControl, "", 596, 0, 188, 520, WS_VISIBLE | WS_CLIPCHILDREN),
        Control(IDC_STATUS_STRIP, ControlKind::Custom, "", 0, 0, 596, 30),
        Control(IDC_SCOPE_SCREEN, ControlKind::Custom, "", 0, 30, 596, 460),
        Control(IDC_CHANNEL_INFO, ControlKind::Custom, "", 0, 490, 596, 30),
    };
    return t;
}

// A 96-square picture sits on the left, with the product name and version as two fixed text lines
// beside it. OK is the only button and the default one.
DialogTemplate About() {
    DialogTemplate t;
    t.id = IDD_ABOUTBOX;
    t.caption = "About";
    t.size = SIZE{360, 170};
    t.controls = {
        Control(IDC_ABOUT_PICTURE, ControlKind::Picture, "", 16, 16, 96, 96),
        Control(kUnnamed, ControlKind::Static, "Kestra-E USB Oscilloscope", 128, 20, 216, 20),
        Control(kUnnamed, ControlKind::Static, "Version 7.0.0.1", 128, 48, 216, 20),
        Control(IDOK, ControlKind::Button, "OK", 264, 128, 80, 26, kTab | BS_DEFPUSHBUTTON),
    };
    return t;
}

// The heading sits at x 28 and each possible cause at x 44, 28 units apart, all inside the caution
// frame. On screen Close stands to the right of Ignore, yet it is the default button.
DialogTemplate SearchingDevice() {
    DialogTemplate t;
    t.id = IDD_SEARCH_DEVICE;
    t.caption = "Search Device";
    t.size = SIZE{340, 190};
    t.controls = {
        Control(IDC_CAUTION_FRAME, ControlKind::GroupBox, "Caution", 12, 10, 316, 118),
        Control(IDC_CAUTION_TEXT, ControlKind::Static, "Instrument not found,Possible causes are:", 28, 34,
                288, 20),
        Control(IDC_CAUTION_DRIVER, ControlKind::Static, "Driver is not found;", 44, 62, 272, 20),
        Control(IDC_CAUTION_USB, ControlKind::Static, "Instrument not connected to USB;", 44, 90, 272, 20),
        // Close first: it holds the focus, so Enter closes.
        Control(IDC_BUTTON_CLOSE, ControlKind::Button, "Close", 240, 146, 88, 28, kTab | BS_DEFPUSHBUTTON),
        Control(IDC_BUTTON_IGNORE, ControlKind::Button, "Ignore", 140, 146, 88, 28, kTab),
    };
    return t;
}

// There are four identical rows, 36 apart from y 60: a radio button to pick the slot, an edit with
// its ID, and a Modify ID button. That button is one unit higher and two taller than the 24-high
// row, so it sits centred on it. The first radio is kFirstRadio and the other three are kRadio.
DialogTemplate DeviceList() {
    DialogTemplate t;
    t.id = IDD_DEVICE_LIST;
    t.caption = "Open Device";
    t.size = SIZE{380, 292};
    t.controls = {
        Control(IDC_CHOOSE_FRAME, ControlKind::GroupBox, "Choose Device", 12, 10, 356, 204),
        Control(IDC_DEVICE_LIST_LABEL, ControlKind::Static, "Device List", 28, 32, 120, 20),
        Control(IDC_DEVICE_ID_LABEL, ControlKind::Static, "Device ID", 164, 32, 90, 20),
        // One row per slot: choice, ID and its Modify ID button.
        Control(IDC_RADIO_DEVICE1, ControlKind::RadioButton, "Device 1", 28, 60, 120, 24, kFirstRadio),
        Control(IDC_EDIT_DEVICE_ID1, ControlKind::Edit, "0", 164, 60, 60, 24, kTab),
        Control(IDC_BUTTON_MODIFY_ID1, ControlKind::Button, "Modify ID", 244, 59, 108, 26, kTab),
        Control(IDC_RADIO_DEVICE2, ControlKind::RadioButton, "Device 2", 28, 96, 120, 24, kRadio),
        Control(IDC_EDIT_DEVICE_ID2, ControlKind::Edit, "0", 164, 96, 60, 24, kTab),
        Control(IDC_BUTTON_MODIFY_ID2, ControlKind::Button, "Modify ID", 244, 95, 108, 26, kTab),
        Control(IDC_RADIO_DEVICE3, ControlKind::RadioButton, "Device 3", 28, 132, 120, 24, kRadio),
        Control(IDC_EDIT_DEVICE_ID3, ControlKind::Edit, "0", 164, 132, 60, 24, kTab),
        Control(IDC_BUTTON_MODIFY_ID3, ControlKind::Button, "Modify ID", 244, 131, 108, 26, kTab),
        Control(IDC_RADIO_DEVICE4, ControlKind::RadioButton, "Device 4", 28, 168, 120, 24, kRadio),
        Control(IDC_EDIT_DEVICE_ID4, ControlKind::Edit, "0", 164, 168, 60, 24, kTab),
        Control(IDC_BUTTON_MODIFY_ID4, ControlKind::Button, "Modify ID", 244, 167, 108, 26, kTab),
        Control(IDC_DEVICE_NOTE, ControlKind::Static, "Note:   Device ID between 0 and 255 !", 12, 222, 356,
                20),
        Control(IDC_DEVICE_OK, ControlKind::Button, "OK", 180, 252, 88, 28, kTab | BS_DEFPUSHBUTTON),
        Control(IDC_DEVICE_CANCEL, ControlKind::Button, "Cancel", 280, 252, 88, 28, kTab),
    };
    return t;
}

} // namespace

// Hands the four templates to RegisterDialogTemplate in this order each time it is called.
void RegisterAppDialogTemplates() {
    RegisterDialogTemplate(FormView());
    RegisterDialogTemplate(About());
    RegisterDialogTemplate(SearchingDevice());
    RegisterDialogTemplate(DeviceList());
}

} // namespace kv
