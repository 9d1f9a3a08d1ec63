// Record And Play Back, Save channel and Waveform Color: recording and play-back on the
// dialog's own timer, the pump stopped and started around them, range clamps, ".rec" files
// through the file-dialog hook, the save-channel choice and colours reaching the traces.
#include "AppTestSupport.h"

#include "WndImpl.h"
#include "app/RecordDlg.h"
#include "app/SaveChannelDlg.h"
#include "app/WaveformColorDlg.h"
#include "engine/DeviceStateBlock.h"
#include "engine/KelvaneDoc.h"
#include "engine/SettingsCodes.h"
#include "framework/CommonDialogs.h"
#include "resources/Resource.h"
#include "zendral/RecordingZendral.h"
#include "zendral/ZendralRegistry.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace apptest;

namespace {

// False when the window has no Impl yet, when no timer was ever set under this id, or when its
// QTimer pointer is null or stopped, so a killed timer and one never set read the same.
bool TimerRunning(CWnd& wnd, UINT id) {
    CWnd::Impl* impl = wnd.GetImpl();
    if (!impl)
        return false;
    auto it = impl->timers.find(id);
    return it != impl->timers.end() && it->second && it->second->isActive();
}

// Returns a std::string so EXPECT_EQ compares the text's contents, not two pointers.
std::string ItemText(CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text.GetString();
}

// Fills a trace with a ramp that starts at `base`.
void FillTrace(CTrace& trace, int base) {
    // Values wrap at 512: with base 300, point 0 holds 300, point 211 holds 511 and point 212
    // holds 0.
    for (int i = 0; i < CTrace::kScreenPoints; ++i)
        trace.GetScreenTrace()[i] = static_cast<std::int16_t>((base + i) % 512);
}

std::string TempPath(const char* name) {
    return kv::TempFolder() + "/" + name;
}

// Every test starts from this state: demo mode, CH1 on with a ramp from 7, CH2 off with a ramp
// from 100. A first-point value of 7 therefore shows CH1 was recorded, and 100 shows CH2.
class RecordDialog : public ::testing::Test {
protected:
    RecordDialog() {
        kv::EnsureApplication();
        doc.SetDefaultSettings();
        doc.AllocSampleBuffers();
        doc.SetDemoMode(1);
        doc.m_ch1.SetOn(1);
        doc.m_ch2.SetOn(0);
        FillTrace(doc.m_ch1, 7);
        FillTrace(doc.m_ch2, 100);
    }
    // Clears the hook because test lambdas capture locals by reference and must not answer file
    // dialogs opened after the test ends.
    ~RecordDialog() override { CFileDialog::SetHook(nullptr); }

    // Opens the dialog (modeless, so the test can click through it).
    void Open() {
        // An ASSERT inside a void helper returns only from the helper, so callers go on after a
        // failed Create.
        dlg.SetDocument(&doc);
        ASSERT_TRUE(dlg.Create(IDD_RECORD));
    }

    // Records `frames` frames at `interval` ms from the dialog and waits for the end.
    void Record(int frames, int interval) {
        // The poll gives up after 200 rounds of `interval` ms, about 2 s for Record(6, 10).
        // Callers then ASSERT the frame count rather than trusting the loop.
        Type(dlg, IDC_RECORD_END_FRAME, std::to_string(frames).c_str());
        Type(dlg, IDC_RECORD_INTERVAL, std::to_string(interval).c_str());
        Click(dlg, IDC_BUTTON_RECORD);
        for (int i = 0; i < 200 && doc.m_record.m_bRecording; ++i)
            ProcessEventsFor(interval);
    }

    // Members are destroyed in reverse order, so the dialog goes before the document it points to.
    CKelvaneDoc doc;
    CRecordDlg dlg;
};

} // namespace

TEST_F(RecordDialog, RecordsFiveFramesAndStopsByItself) {
    Open();
    EXPECT_FALSE(dlg.m_btnPlay.IsWindowEnabled()); // nothing recorded yet
    EXPECT_FALSE(dlg.m_btnSave.IsWindowEnabled());
    Type(dlg, IDC_RECORD_END_FRAME, "5");
    Type(dlg, IDC_RECORD_INTERVAL, "100");
    Click(dlg, IDC_BUTTON_RECORD);
    // The test expects these values while recording: run status 3, the dialog's timer running, the
    // source combo and Play disabled.
    EXPECT_EQ(doc.m_record.m_bRecording, 1);
    EXPECT_EQ(doc.m_nRunStatus, 3);
    EXPECT_TRUE(TimerRunning(dlg, IDT_DIALOG));
    EXPECT_FALSE(dlg.m_comboSource.IsWindowEnabled());
    EXPECT_FALSE(dlg.m_btnPlay.IsWindowEnabled());
    // At 100 ms per frame, about two or three frames are taken from the first ramp before CH1 is
    // refilled.
    ProcessEventsFor(250);
    FillTrace(doc.m_ch1, 300); // the live trace moves on
    // This waits at most 40 × 50 ms = 2 s for the remaining frames.
    for (int i = 0; i < 40 && doc.m_record.m_bRecording; ++i)
        ProcessEventsFor(50);

    EXPECT_EQ(doc.m_record.m_bRecording, 0);
    EXPECT_FALSE(TimerRunning(dlg, IDT_DIALOG));
    // When recording ends, the play range becomes 1 to the frame count, the current frame becomes
    // 1, and the record interval of 100 becomes the play interval.
    EXPECT_EQ(doc.m_record.m_nFramesRecorded, 5);
    EXPECT_EQ(ItemText(dlg, IDC_RECORD_COUNT), "5");
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_START_FRAME), "1");
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_END_FRAME), "5");
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_CURRENT_FRAME), "1");
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_INTERVAL), "100");
    EXPECT_TRUE(dlg.m_btnPlay.IsWindowEnabled());
    EXPECT_TRUE(dlg.m_comboSource.IsWindowEnabled());
    // Frame 0 still holds 7 after the refill while frame 4 holds 300. The store keeps a copy of
    // each frame as it was when captured.
    EXPECT_EQ(doc.m_record.Frame(0)[0], 7);
    EXPECT_EQ(doc.m_record.Frame(4)[0], 300);
    // Channel 0 is CH1, the source left selected.
    EXPECT_EQ(doc.m_record.m_nChannel, 0);
}

// Every caption shows on one line, and each "(ms)" stands on the row of its interval, right of
// the box's arrows and inside the dialog.
TEST_F(RecordDialog, CaptionsShowOnOneLineAndTheUnitsBesideTheirBoxes) {
    Open();
    QWidget* window = dlg.GetWidget();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    std::vector<std::pair<QString, QRect>> inked; // each caption and where its text lies
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisible())
            continue;
        // This is the pixel width of the caption's text. If it exceeded the label's contents rect,
        // the text would be cut or wrapped.
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LE(needed, label->contentsRect().width()) << label->text().toStdString();
        EXPECT_TRUE(window->rect().contains(label->geometry())) << label->text().toStdString();
        // The rectangle uses the text's width, not the label's, so a wide label holding short text
        // does not count as overlapping its neighbour.
        inked.emplace_back(label->text(), QRect(label->geometry().topLeft(), QSize(needed, label->height())));
    }
    // Requiring at least ten captions stops the overlap check from passing on an empty list.
    EXPECT_GE(inked.size(), 10u);
    // No caption's text runs into another's.
    for (std::size_t i = 0; i < inked.size(); ++i)
        for (std::size_t j = i + 1; j < inked.size(); ++j)
            EXPECT_FALSE(inked[i].second.intersects(inked[j].second))
                << inked[i].first.toStdString() << " / " << inked[j].first.toStdString();
    // Each pair is a "(ms)" label and the spin box of the interval it belongs to.
    const std::pair<int, int> units[] = {{IDC_RECORD_MS_LABEL, IDC_SPIN_RECORD_INTERVAL},
                                         {IDC_PLAY_MS_LABEL, IDC_SPIN_PLAY_INTERVAL}};
    for (const auto& [unitId, spinId] : units) {
        QWidget* unit = dlg.GetDlgItem(unitId)->GetWidget();
        QWidget* spin = dlg.GetDlgItem(spinId)->GetWidget();
        SCOPED_TRACE(unitId);
        // The unit starts at or after the spin box's right edge, so it sits to the right of the
        // arrows.
        EXPECT_GE(unit->geometry().left(), spin->geometry().right());
        // The unit's vertical centre must fall between the spin box's top and bottom, which puts
        // both on one row.
        EXPECT_GE(unit->geometry().center().y(), spin->geometry().top());
        EXPECT_LE(unit->geometry().center().y(), spin->geometry().bottom());
    }
}

TEST_F(RecordDialog, StartAndStopFollowTheStoreNotTheButtonText) {
    // No language is loaded: "Start" and "Stop" both read as empty texts.
    Open();
    // At 20 ms per frame, 1000 frames would take 20 s. The second click after 70 ms stops the
    // recording early, so the count lands strictly between 0 and 1000.
    Type(dlg, IDC_RECORD_END_FRAME, "1000");
    Type(dlg, IDC_RECORD_INTERVAL, "20");
    Click(dlg, IDC_BUTTON_RECORD);
    ASSERT_EQ(doc.m_record.m_bRecording, 1);
    ProcessEventsFor(70);
    Click(dlg, IDC_BUTTON_RECORD);
    EXPECT_EQ(doc.m_record.m_bRecording, 0);
    EXPECT_FALSE(TimerRunning(dlg, IDT_DIALOG));
    const int count = doc.m_record.m_nFramesRecorded;
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 1000);
    // Stopping by hand sets the play end to however many frames were taken.
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_END_FRAME), std::to_string(count));

    // The same button toggles play-back: run status 5 while playing, 0 after the second click.
    Click(dlg, IDC_BUTTON_PLAY);
    EXPECT_EQ(doc.m_record.m_bPlaying, 1);
    EXPECT_EQ(doc.m_nRunStatus, 5);
    Click(dlg, IDC_BUTTON_PLAY);
    EXPECT_EQ(doc.m_record.m_bPlaying, 0);
    EXPECT_EQ(doc.m_nRunStatus, 0);
}

TEST_F(RecordDialog, PlayBackStopsAtTheEndOrRepeats) {
    Open();
    Record(4, 10);
    ASSERT_EQ(doc.m_record.m_nFramesRecorded, 4);
    // The live trace is refilled from 0, so CH1's first point can only read 40 to 43 if a recorded
    // frame was shown.
    FillTrace(doc.m_ch1, 0);
    // Frames lie back to back in m_frames, frame f starting at f × kScreenPoints. Each frame's
    // first point is stamped 40 + f to tell the frames apart.
    for (int f = 0; f < 4; ++f)
        doc.m_record.m_frames[static_cast<std::size_t>(f) * CTrace::kScreenPoints] =
            static_cast<std::int16_t>(40 + f);
    Type(dlg, IDC_PLAY_INTERVAL, "10");
    Type(dlg, IDC_PLAY_START_FRAME, "2");

    // Without Repeat: frames 2..4, then STOP.
    Click(dlg, IDC_BUTTON_PLAY);
    // The test expects the dialog's play position to read 1 both right after the start and after
    // the end.
    EXPECT_EQ(dlg.m_nPlayPosition, 1);
    for (int i = 0; i < 50 && doc.m_record.m_bPlaying; ++i)
        ProcessEventsFor(10);
    EXPECT_EQ(doc.m_record.m_bPlaying, 0);
    EXPECT_EQ(doc.m_nRunStatus, 0);
    // 43 is the stamp of frame index 3, so play-back from frame 2 stopped on the last frame, 4.
    EXPECT_EQ(doc.m_ch1.GetScreenTrace()[0], 43);
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_CURRENT_FRAME), "4");
    EXPECT_EQ(dlg.m_nPlayPosition, 1);
    // The start button is enabled again once play-back stops by itself.
    EXPECT_TRUE(dlg.m_btnStart.IsWindowEnabled());

    // With Repeat: still playing long after one pass.
    dlg.m_checkRepeat.SetCheck(BST_CHECKED);
    Click(dlg, IDC_PLAY_REPEAT);
    Click(dlg, IDC_BUTTON_PLAY);
    // One pass over frames 2 to 4 at 10 ms takes about 30 ms, so 200 ms spans several passes and a
    // non-repeating play-back would have stopped.
    ProcessEventsFor(200);
    EXPECT_EQ(doc.m_record.m_bPlaying, 1);
    // While playing, the start button and the start-frame edit are disabled.
    EXPECT_FALSE(dlg.m_btnStart.IsWindowEnabled());
    EXPECT_FALSE(dlg.m_editStartFrame.IsWindowEnabled());
    Click(dlg, IDC_BUTTON_PLAY);
    EXPECT_EQ(doc.m_record.m_bPlaying, 0);
}

TEST_F(RecordDialog, PlayedFramesAreMeasured) {
    // A square wave between codes 100 and 400 is recorded.
    for (int i = 0; i < CTrace::kScreenPoints; ++i)
        doc.m_ch1.GetScreenTrace()[i] = static_cast<std::int16_t>((i / 25) % 2 ? 100 : 400);
    Open();
    Record(2, 10);
    ASSERT_EQ(doc.m_record.m_nFramesRecorded, 2);
    // Source 0 with measurement 0 gives CH1 Vpp.
    doc.m_measure.SetSource(0);
    doc.m_measure.AddMeasurement(0); // CH1 Vpp
    // What the screen held before play-back: a flat line.
    std::fill_n(doc.m_ch1.GetScreenTrace(), CTrace::kScreenPoints, std::int16_t{300});
    // If the measurement came from the flat line, Vpp would be 0. The expected text can only come
    // from the played square-wave frames, whose peak-to-peak span is 400 − 100 = 300 codes.
    Type(dlg, IDC_PLAY_INTERVAL, "10");
    Click(dlg, IDC_BUTTON_PLAY);
    for (int i = 0; i < 50 && doc.m_record.m_bPlaying; ++i)
        ProcessEventsFor(10);
    ASSERT_EQ(doc.m_record.m_bPlaying, 0);
    // 300 codes are 4.70 divisions, at 1 V/div 4.70 V.
    EXPECT_STREQ(doc.m_measure.GetText(0).GetString(), "CH1:Vpp = 4.70V");
}

TEST_F(RecordDialog, FrameEditsAreClampedToTheRecording) {
    Open();
    // Nothing recorded: the frame edits change nothing.
    Type(dlg, IDC_PLAY_START_FRAME, "0");
    // With no frames, typing 0 leaves the stored start frame at 1.
    EXPECT_EQ(doc.m_record.m_nPlayStartFrame, 1);

    Record(6, 10);
    ASSERT_EQ(doc.m_record.m_nFramesRecorded, 6);
    // 9 exceeds the 6 recorded frames, so the edit is rewritten to 6.
    Type(dlg, IDC_PLAY_END_FRAME, "9");
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_END_FRAME), "6");
    Type(dlg, IDC_PLAY_END_FRAME, "4");
    EXPECT_EQ(doc.m_record.m_nPlayEndFrame, 4);
    // The start frame may not pass the end frame, which is now 4.
    Type(dlg, IDC_PLAY_START_FRAME, "5");
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_START_FRAME), "4");
    Type(dlg, IDC_PLAY_END_FRAME, "2"); // the start follows the end down
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_START_FRAME), "2");
    EXPECT_EQ(doc.m_record.m_nPlayStartFrame, 2);

    // Zero is raised to the first frame, never frame -1.
    Type(dlg, IDC_PLAY_START_FRAME, "0");
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_START_FRAME), "1");
    // Current frame 1 is array index 0, whose first point is stamped 77 here, so CH1 must show 77
    // after the edit.
    doc.m_record.m_frames[0] = 77;
    Type(dlg, IDC_PLAY_CURRENT_FRAME, "0");
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_CURRENT_FRAME), "1");
    EXPECT_EQ(doc.m_ch1.GetScreenTrace()[0], 77);
    Type(dlg, IDC_PLAY_CURRENT_FRAME, "8");
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_CURRENT_FRAME), "2");

    // Intervals stay within 1..20000; frame counts within 1..1000.
    Type(dlg, IDC_PLAY_INTERVAL, "0");
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_INTERVAL), "1");
    Type(dlg, IDC_PLAY_INTERVAL, "25000");
    EXPECT_EQ(doc.m_record.m_nPlayInterval, 20000);
    // The record interval is kept in the same range, read through the dialog member here.
    Type(dlg, IDC_RECORD_INTERVAL, "0");
    EXPECT_EQ(dlg.m_nRecordInterval, 1);
    Type(dlg, IDC_RECORD_INTERVAL, "99999");
    EXPECT_EQ(ItemText(dlg, IDC_RECORD_INTERVAL), "20000");
    // The record end frame is capped at 1000.
    Type(dlg, IDC_RECORD_END_FRAME, "5000");
    EXPECT_EQ(ItemText(dlg, IDC_RECORD_END_FRAME), "1000");
    Type(dlg, IDC_RECORD_END_FRAME, "abc"); // not a number: ignored
    EXPECT_EQ(dlg.m_nRecordEndFrame, 1000);
}

TEST_F(RecordDialog, RecFilesRoundTripThroughTheFileDialogs) {
    Open();
    // CH2 gets a ramp from 200 and is switched on. The selection-change command is sent straight
    // to OnCommand, so the recording comes from CH2, as the loaded channel 1 and first point 200
    // later confirm.
    FillTrace(doc.m_ch2, 200);
    doc.m_ch2.SetOn(1);
    dlg.m_comboSource.SetCurSel(1);
    dlg.OnCommand(MAKEWPARAM(IDC_RECORD_SOURCE, CBN_SELCHANGE), 0);
    Record(3, 10);
    ASSERT_EQ(doc.m_record.m_nFramesRecorded, 3);
    const std::string path = TempPath("kv-record-dialog.rec");
    // Removing any earlier file first makes FileExists prove that this save wrote it.
    std::remove(path.c_str());

    CString title, filter;
    // The hook records the dialog's title and filter, picks the path, and answers IDOK. It
    // captures by reference, so title and filter hold whatever the last dialog set.
    CFileDialog::SetHook([&](CFileDialog& fd) {
        title = fd.m_ofn.lpstrTitle;
        filter = fd.GetFilter();
        fd.SetChosenPath(path.c_str());
        return static_cast<INT_PTR>(IDOK);
    });
    Click(dlg, IDC_BUTTON_RECORD_SAVE);
    EXPECT_STREQ(title.GetString(), "Save Record Data As...");
    EXPECT_STREQ(filter.GetString(), "Record File(*.rec)|*.rec||");
    ASSERT_TRUE(FileExists(path));

    // The store is cleared so the values checked next can only come from the file.
    doc.m_record.Reset();
    Click(dlg, IDC_BUTTON_RECORD_LOAD);
    EXPECT_STREQ(title.GetString(), "Load Record File...");
    EXPECT_EQ(doc.m_record.m_bNoData, 0);
    EXPECT_EQ(doc.m_record.m_nFramesRecorded, 3);
    EXPECT_EQ(doc.m_record.m_nChannel, 1);
    EXPECT_EQ(doc.m_record.Frame(2)[0], 200);
    EXPECT_EQ(ItemText(dlg, IDC_RECORD_COUNT), "3");
    EXPECT_EQ(ItemText(dlg, IDC_PLAY_END_FRAME), "3");
    EXPECT_TRUE(dlg.m_btnPlay.IsWindowEnabled());

    // Another extension is ignored without a message.
    const std::string other = TempPath("kv-record-dialog.txt");
    CFileDialog::SetHook([&](CFileDialog& fd) {
        fd.SetChosenPath(other.c_str());
        return static_cast<INT_PTR>(IDOK);
    });
    // Two frames serve as a marker: the count staying at 2 shows that the .txt choice loaded
    // nothing.
    doc.m_record.m_nFramesRecorded = 2;
    Click(dlg, IDC_BUTTON_RECORD_LOAD);
    EXPECT_EQ(doc.m_record.m_nFramesRecorded, 2);
    std::remove(path.c_str());
}

TEST_F(RecordDialog, AnEmptyRecordingCannotBePlayed) {
    // A ".rec" file with no frames.
    const std::string path = TempPath("kv-record-empty.rec");
    {
        // This store is separate from the document's and is destroyed at the block's end.
        // SaveRecord returns 1 on success, even with zero frames.
        CRecordStore empty;
        empty.m_nFramesRecorded = 0;
        ASSERT_EQ(empty.SaveRecord(path.c_str()), 1);
    }
    Open();
    CFileDialog::SetHook([&](CFileDialog& fd) {
        fd.SetChosenPath(path.c_str());
        return static_cast<INT_PTR>(IDOK);
    });
    Click(dlg, IDC_BUTTON_RECORD_LOAD);
    EXPECT_EQ(doc.m_record.m_nFramesRecorded, 0);
    EXPECT_FALSE(dlg.m_btnPlay.IsWindowEnabled());
    // Calling the handler directly gets past the disabled button, so this checks that the handler
    // itself refuses to play an empty recording.
    dlg.OnButtonPlay();
    EXPECT_EQ(doc.m_record.m_bPlaying, 0);
    // 5 is the run status seen while playing in the other tests.
    EXPECT_NE(doc.m_nRunStatus, 5);
    std::remove(path.c_str());
}

// A CH2 recording plays back onto CH2 under the settings it was taken with; CH1 is switched off
// and keeps its own trace and settings.
TEST_F(RecordDialog, ASecondChannelRecordingPlaysBackOntoTheSecondChannel) {
    // The two channels get different volts/div, coupling and position, so settings restored to the
    // wrong channel would show.
    doc.m_ch2.SetOn(1);
    doc.SetCh1VoltDiv(7);
    doc.SetCh1Coupling(kCouplingDc);
    doc.SetCh1Position(300.0f);
    doc.SetCh2VoltDiv(3);
    doc.SetCh2Coupling(kCouplingAc);
    doc.SetCh2Position(200.0f);
    Open();
    Choose(dlg, dlg.m_comboSource, IDC_RECORD_SOURCE, 1);
    Record(3, 10);
    ASSERT_EQ(doc.m_record.m_nFramesRecorded, 3);
    // At point 5, CH2's ramp holds 105 and CH1's holds 12, so equality proves the frames came from
    // CH2.
    EXPECT_EQ(doc.m_record.m_frames[5], doc.m_ch2.GetScreenTrace()[5]);
    // First points of the three frames are stamped 60, 61 and 62.
    for (int f = 0; f < 3; ++f)
        doc.m_record.m_frames[static_cast<std::size_t>(f) * CTrace::kScreenPoints] =
            static_cast<std::int16_t>(60 + f);

    // The settings change after the recording; play-back brings CH2's back.
    doc.SetCh2VoltDiv(8);
    doc.SetCh2Coupling(kCouplingGnd);
    doc.SetCh2Position(50.0f);
    FillTrace(doc.m_ch1, 33);
    // CH1's first point is now 33. It must survive play-back untouched.
    const std::int16_t ch1First = doc.m_ch1.GetScreenTrace()[0];
    Type(dlg, IDC_PLAY_INTERVAL, "10");
    Click(dlg, IDC_BUTTON_PLAY);
    // Right after Play, CH2 is on with its recorded settings 3, AC and 200. CH1 is off and keeps
    // 7, DC and 300.
    EXPECT_EQ(doc.m_ch2.IsOn(), 1);
    EXPECT_EQ(doc.m_ch1.IsOn(), 0);
    EXPECT_EQ(doc.m_ch2.GetVoltsPerDivIndex(), 3);
    EXPECT_EQ(doc.m_ch2.GetCoupling(), kCouplingAc);
    EXPECT_FLOAT_EQ(doc.m_ch2.GetPosition(), 200.0f);
    EXPECT_EQ(doc.m_ch1.GetVoltsPerDivIndex(), 7);
    EXPECT_EQ(doc.m_ch1.GetCoupling(), kCouplingDc);
    EXPECT_FLOAT_EQ(doc.m_ch1.GetPosition(), 300.0f);
    for (int i = 0; i < 50 && doc.m_record.m_bPlaying; ++i)
        ProcessEventsFor(10);
    ASSERT_EQ(doc.m_record.m_bPlaying, 0);
    // 62 is the last frame's stamp, so play-back ended on frame 3 of CH2.
    EXPECT_EQ(doc.m_ch2.GetScreenTrace()[0], 62);
    EXPECT_EQ(doc.m_ch1.GetScreenTrace()[0], ch1First);

    // Choosing a frame by hand also shows it on CH2.
    Type(dlg, IDC_PLAY_CURRENT_FRAME, "2");
    EXPECT_EQ(doc.m_ch2.GetScreenTrace()[0], 61);
    EXPECT_EQ(doc.m_ch1.GetScreenTrace()[0], ch1First);
}

TEST(RecordDialogChannels, RecordingAChannelThatWasOffTellsTheInstrument) {
    kv::EnsureApplication();
    // The fake instrument is installed only while `scope` lives and records every call made to it.
    auto fake = std::make_shared<kv::RecordingZendral>();
    kv::ScopedZendral scope(fake);
    CKelvaneDoc doc;
    doc.SetDefaultSettings();
    doc.AllocSampleBuffers();
    doc.m_ch1.SetOn(1);
    doc.m_ch2.SetOn(0);
    // Pushes the CH1-only state to the instrument, which the test expects as channel-mode word 0.
    doc.ApplyChannelEnable();
    EXPECT_EQ(doc.m_usb.GetStateWord(kv::kStateChannelMode), 0);
    CRecordDlg dlg;
    dlg.SetDocument(&doc);
    ASSERT_TRUE(dlg.Create(IDD_RECORD));
    // Selects CH2 by calling the handler directly, with no command message.
    dlg.m_comboSource.SetCurSel(1);
    dlg.OnSelchangeSource();
    fake->ClearCalls();
    dlg.OnButtonStart();
    EXPECT_EQ(doc.m_ch2.IsOn(), 1);
    EXPECT_EQ(doc.m_usb.GetStateWord(kv::kStateChannelMode), 2); // both channels captured
    EXPECT_FALSE(fake->calls.empty());
    // Closing puts CH2 back off, and the instrument learns that too.
    dlg.OnCancel();
    EXPECT_EQ(doc.m_record.m_bRecording, 0);
    EXPECT_EQ(doc.m_ch2.IsOn(), 0);
    EXPECT_EQ(doc.m_usb.GetStateWord(kv::kStateChannelMode), 0);
    // Status 3 is also the value seen during recording in the first test.
    EXPECT_EQ(doc.m_nRunStatus, 3);
}

TEST(RecordDialogPump, RecordingRunsThePumpPlayStopsItClosingRestartsIt) {
    // The empty list means no instruments. The answerer clicks Ignore on the start-up search
    // dialog, and the application runs in demo mode.
    PrepareRun("");
    std::unique_ptr<CKelvaneApp> app;
    {
        // The answerer lives only through InitInstance, so it answers the start-up dialog alone.
        ModalAnswerer answer([](CDialog& d) { Click(d, IDC_BUTTON_IGNORE); });
        app = std::make_unique<CKelvaneApp>();
        ASSERT_TRUE(app->InitInstance());
    }
    CKelvaneView* view = app->GetView();
    CKelvaneDoc* doc = app->GetDocument();
    ASSERT_TRUE(view && doc);
    ASSERT_TRUE(TimerRunning(*view, IDT_PUMP));
    view->KillTimer(IDT_PUMP);

    CRecordDlg dlg(view);
    dlg.SetDocument(doc);
    dlg.SetView(view);
    ASSERT_TRUE(dlg.Create(IDD_RECORD));
    Type(dlg, IDC_RECORD_END_FRAME, "3");
    Type(dlg, IDC_RECORD_INTERVAL, "20");
    Click(dlg, IDC_BUTTON_RECORD);
    EXPECT_TRUE(TimerRunning(*view, IDT_PUMP));
    for (int i = 0; i < 50 && doc->m_record.m_bRecording; ++i)
        ProcessEventsFor(20);
    ASSERT_EQ(doc->m_record.m_nFramesRecorded, 3);

    Type(dlg, IDC_PLAY_INTERVAL, "20");
    Click(dlg, IDC_BUTTON_PLAY);
    // Play-back stops the pump and sets run status 5.
    EXPECT_FALSE(TimerRunning(*view, IDT_PUMP));
    EXPECT_EQ(doc->m_nRunStatus, 5);
    for (int i = 0; i < 50 && doc->m_record.m_bPlaying; ++i)
        ProcessEventsFor(20);
    EXPECT_EQ(doc->m_nRunStatus, 0);
    EXPECT_FALSE(TimerRunning(*view, IDT_PUMP)); // stays stopped until the dialog closes

    // Closing while playing restarts acquisition.
    Click(dlg, IDC_BUTTON_PLAY);
    ASSERT_EQ(doc->m_record.m_bPlaying, 1);
    dlg.OnCancel();
    EXPECT_EQ(doc->m_record.m_bPlaying, 0);
    // Cancelling while playing stops play-back, restarts the pump and sets run status 3.
    EXPECT_TRUE(TimerRunning(*view, IDT_PUMP));
    EXPECT_EQ(doc->m_nRunStatus, 3);

    // The Waveform Color panel: a colour chosen for MATH reaches the trace.
    CWaveformColorDlg colours(view);
    colours.SetDocument(doc);
    ASSERT_TRUE(colours.Create(IDD_WAVEFORM_COLOR, view));
    // LoadFromDocument copies the document's colours into the buttons, as CH1's button then
    // reading RGB(10, 20, 30) shows.
    doc->m_ch1.SetColor(RGB(10, 20, 30));
    colours.LoadFromDocument();
    EXPECT_EQ(colours.m_btnCh1.GetColor(), RGB(10, 20, 30));
    EXPECT_EQ(colours.m_btnRef.m_nTrace, 3);
    const COLORREF mathBefore = doc->m_math.GetColor();
    COLORREF initial = 0;
    // The hook records the colour the chooser opens with and answers IDOK with RGB(1, 2, 3).
    CColorDialog::SetHook([&](CColorDialog& cd) {
        initial = cd.m_cc.rgbResult;
        cd.SetCurrentColor(RGB(1, 2, 3));
        return static_cast<INT_PTR>(IDOK);
    });
    // The release handler is called directly at (2, 2), a point inside the button.
    colours.m_btnMath.OnLButtonUp(0, CPoint(2, 2));
    // The chooser opened on MATH's current colour.
    EXPECT_EQ(initial, mathBefore);
    EXPECT_EQ(doc->m_math.GetColor(), RGB(1, 2, 3));
    colours.m_btnCh2.OnLButtonUp(0, CPoint(2, 2));
    EXPECT_EQ(doc->m_ch2.GetColor(), RGB(1, 2, 3));
    // Cancel leaves CH1 at RGB(10, 20, 30).
    CColorDialog::SetHook([](CColorDialog&) { return static_cast<INT_PTR>(IDCANCEL); });
    colours.m_btnCh1.OnLButtonUp(0, CPoint(2, 2));
    EXPECT_EQ(doc->m_ch1.GetColor(), RGB(10, 20, 30));
    // The hook is cleared before OK so no later colour dialog is answered by it.
    CColorDialog::SetHook(nullptr);
    colours.OnOK();
    // OK hides the panel.
    EXPECT_FALSE(colours.IsWindowVisible());
}

TEST(SaveChannelDialog, ChoosesAmongTheChannelsThatAreOn) {
    kv::EnsureApplication();
    CKelvaneDoc doc;
    doc.SetDefaultSettings();
    // Each case lists CH1 on, CH2 on and the stored choice; which radios and OK are enabled; the
    // two check states; and the choice stored after OK.
    struct Case {
        int ch1, ch2, stored;
        bool ch1Enabled, ch2Enabled, okEnabled;
        int checkedCh1, checkedCh2;
        int result;
    };
    // Example: in {1, 0, 1}, CH2 is off, so its radio is disabled, CH1 is checked despite the
    // stored 1, and OK saves 0. In {0, 0, 1}, OK is disabled and the stored 1 remains.
    const Case cases[] = {
        {1, 1, 1, true, true, true, BST_UNCHECKED, BST_CHECKED, 1},
        {1, 1, 0, true, true, true, BST_CHECKED, BST_UNCHECKED, 0},
        {1, 0, 1, true, false, true, BST_CHECKED, BST_UNCHECKED, 0},
        {0, 1, 0, false, true, true, BST_UNCHECKED, BST_CHECKED, 1},
        {0, 0, 1, false, false, false, BST_UNCHECKED, BST_UNCHECKED, 1},
    };
    for (const Case& c : cases) {
        doc.m_ch1.SetOn(c.ch1);
        doc.m_ch2.SetOn(c.ch2);
        doc.m_nSaveChannel = static_cast<std::int16_t>(c.stored);
        // A new dialog is created in each pass and destroyed at the end of that pass.
        CSaveChannelDlg dlg;
        dlg.SetDocument(&doc);
        ASSERT_TRUE(dlg.Create(IDD_SAVE_CHANNEL));
        const std::string what = "ch1 " + std::to_string(c.ch1) + " ch2 " + std::to_string(c.ch2);
        EXPECT_EQ(dlg.m_radioCh1.IsWindowEnabled() != 0, c.ch1Enabled) << what;
        EXPECT_EQ(dlg.m_radioCh2.IsWindowEnabled() != 0, c.ch2Enabled) << what;
        EXPECT_EQ(dlg.m_btnOk.IsWindowEnabled() != 0, c.okEnabled) << what;
        EXPECT_EQ(dlg.m_radioCh1.GetCheck(), c.checkedCh1) << what;
        EXPECT_EQ(dlg.m_radioCh2.GetCheck(), c.checkedCh2) << what;
        Click(dlg, IDC_SAVE_CHANNEL_OK);
        EXPECT_EQ(doc.m_nSaveChannel, c.result) << what;
    }
}

TEST(SaveChannelDialog, NoCheckedRadioSavesChoiceTwo) {
    kv::EnsureApplication();
    CKelvaneDoc doc;
    doc.SetDefaultSettings();
    doc.m_ch1.SetOn(1);
    doc.m_ch2.SetOn(1);
    CSaveChannelDlg dlg;
    dlg.SetDocument(&doc);
    ASSERT_TRUE(dlg.Create(IDD_SAVE_CHANNEL));
    dlg.m_radioCh1.SetCheck(BST_UNCHECKED);
    dlg.m_radioCh2.SetCheck(BST_UNCHECKED);
    // OK is called with neither radio checked, and the stored choice becomes 2.
    dlg.OnButtonOk();
    EXPECT_EQ(doc.m_nSaveChannel, 2);
}
