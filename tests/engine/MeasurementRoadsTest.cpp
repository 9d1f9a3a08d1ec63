// The measurement texts follow the traces they read, whatever changed them, with the simulated
// instrument's sines: a channel switched off while stopped, a CSV loaded, a stopped record viewed
// at another time base, the Roll format and a recording played back.
#include "engine/KelvaneDoc.h"
#include "engine/SettingsCodes.h"

#include "FakeDocUi.h"
#include "FileTestSupport.h"
#include "ReadingValue.h"
#include "simulator/SimZendral.h"
#include "system/NumberText.h"
#include "zendral/ZendralRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using kv::sim::SimSignal;
using kv::sim::SimZendral;

constexpr std::int16_t k40us = 13, k200us = 15, k1ms = 17, k1s = 26;
constexpr double kOneCodeAt1V = 8.0 / 511.0; // volts of one screen code at 1 V/div

double ValueOf(const CString& text) {
    return kvtest::ReadingValue(text.GetString());
}

class MeasurementRoads : public ::testing::Test {
protected:
    enum Entry { kCh1Vpp, kCh1Frequ, kCh2Vpp };

    MeasurementRoads() {
        sim->SetSignal(0, 0, SimSignal{1.0, 1000.0, 0.0, false});
        sim->SetSignal(0, 1, SimSignal{0.5, 2000.0, 0.0, false});
        doc.SetDefaultSettings();
        doc.AllocSampleBuffers();
        doc.ApplySettingsToDevice();
        doc.SetTimeBaseIndex(k1ms);
        doc.SetIntervalClock([this] { return now; });
        doc.m_measure.SetSource(0);
        doc.m_measure.AddMeasurement(0);  // CH1 Vpp
        doc.m_measure.AddMeasurement(13); // CH1 Frequ
        doc.m_measure.SetSource(1);
        doc.m_measure.AddMeasurement(0); // CH2 Vpp
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            now += 40;
            doc.AcquireTick();
        }
    }
    // Acquisition runs long enough for the six-frame refresh.
    void Live() { Ticks(14); }
    // The run/stop command as the view runs it (the time base is remembered for the stopped record).
    void RunStop() { doc.Ui().RunStopCommand(); }
    void SwitchChannel(CTrace& t, int on) {
        t.SetOn(on);
        doc.ApplyChannelEnable();
    }
    std::string Text(Entry e) const { return doc.m_measure.GetText(e).GetString(); }
    double Value(Entry e) const { return ValueOf(doc.m_measure.GetText(e)); }

    std::shared_ptr<SimZendral> sim = std::make_shared<SimZendral>();
    kv::ScopedZendral scope{sim};
    CKelvaneDoc doc;
    std::uint32_t now = 1000;
};

} // namespace

TEST_F(MeasurementRoads, ChannelSwitchedOffReadsStarsAtOnceAndItsSignalWhenBack) {
    Live();
    EXPECT_NEAR(Value(kCh2Vpp), 1.0, kOneCodeAt1V + 0.005) << Text(kCh2Vpp);
    // Running: the next tick, not the next sixth frame.
    SwitchChannel(doc.m_ch2, 0);
    Ticks(1);
    EXPECT_EQ(Text(kCh2Vpp), "CH2:Vpp = *****");
    SwitchChannel(doc.m_ch2, 1);
    Live();
    RunStop();
    Ticks(2);
    SwitchChannel(doc.m_ch2, 0);
    Ticks(1);
    EXPECT_EQ(Text(kCh2Vpp), "CH2:Vpp = *****");
    EXPECT_NEAR(Value(kCh1Vpp), 2.0, kOneCodeAt1V + 0.01) << Text(kCh1Vpp);
    EXPECT_NEAR(Value(kCh1Frequ), 1000.0, 10.0) << Text(kCh1Frequ);
    // On again, still stopped: its stored record is shown and read.
    SwitchChannel(doc.m_ch2, 1);
    Ticks(1);
    EXPECT_NEAR(Value(kCh2Vpp), 1.0, kOneCodeAt1V + 0.005) << Text(kCh2Vpp);
}

TEST_F(MeasurementRoads, LoadedCsvIsReadNotTheLastLiveRecord) {
    kvtest::TempDir dir("measure-roads");
    const std::string csv = dir.File("ch1.csv");
    Live();
    doc.m_nSaveChannel = 0;
    ASSERT_EQ(doc.SaveCsvFile(csv.c_str()), 1);
    // The live signal shrinks to a quarter: 0.5 V peak-to-peak.
    sim->SetSignal(0, 0, SimSignal{0.25, 1000.0, 0.0, false});
    Live();
    EXPECT_NEAR(Value(kCh1Vpp), 0.5, kOneCodeAt1V + 0.005) << Text(kCh1Vpp);
    // File > Load CSV: the file into CH1 (its reader shows the file's time base in a view's
    // list), acquisition stopped, CH2 off.
    FakeDocUi view;
    doc.SetUi(&view);
    ASSERT_EQ(doc.LoadCsvFile(csv.c_str()), 1);
    doc.SetUi(nullptr);
    RunStop();
    SwitchChannel(doc.m_ch2, 0);
    Ticks(1);
    EXPECT_NEAR(Value(kCh1Vpp), 2.0, kOneCodeAt1V + 0.01) << Text(kCh1Vpp);
    EXPECT_NEAR(Value(kCh1Frequ), 1000.0, 10.0) << Text(kCh1Frequ);
    EXPECT_EQ(Text(kCh2Vpp), "CH2:Vpp = *****");
}

TEST_F(MeasurementRoads, StoppedRecordIsReadAtTheTimeBaseItIsViewedAt) {
    Live();
    RunStop();
    Ticks(1);
    EXPECT_NEAR(Value(kCh1Frequ), 1000.0, 10.0) << Text(kCh1Frequ);
    // At 40 us/div the screen holds 0.4 ms of the 1 kHz sine: no whole period.
    doc.SetTimeBaseIndex(k40us);
    Ticks(1);
    EXPECT_EQ(Text(kCh1Frequ), "CH1:Frequ = *****");
    // At 200 us/div two periods: the signal's frequency again.
    doc.SetTimeBaseIndex(k200us);
    Ticks(1);
    EXPECT_NEAR(Value(kCh1Frequ), 1000.0, 10.0) << Text(kCh1Frequ);
    EXPECT_NEAR(Value(kCh1Vpp), 2.0, kOneCodeAt1V + 0.01) << Text(kCh1Vpp);
}

// Stopped at 400 us/div and viewed at 1 ms/div, the record fills the middle four divisions; the
// empty screen on either side is no part of the signal.
TEST_F(MeasurementRoads, EmptyScreenBesideAStoppedRecordIsNotRead) {
    doc.SetTimeBaseIndex(k1ms - 1);
    Live();
    RunStop();
    doc.SetTimeBaseIndex(k1ms);
    Ticks(1);
    EXPECT_NEAR(Value(kCh1Vpp), 2.0, kOneCodeAt1V + 0.01) << Text(kCh1Vpp);
    EXPECT_NEAR(Value(kCh2Vpp), 1.0, kOneCodeAt1V + 0.01) << Text(kCh2Vpp);
    EXPECT_NEAR(Value(kCh1Frequ), 1000.0, 10.0) << Text(kCh1Frequ);
}

TEST_F(MeasurementRoads, RollTraceIsRead) {
    Live();
    EXPECT_NEAR(Value(kCh1Vpp), 2.0, kOneCodeAt1V + 0.01) << Text(kCh1Vpp);
    // A slow sine (a 1 kHz one sampled every 10 ms would show its zero crossings only): 0.25 Hz,
    // 1 V peak-to-peak, two and a half periods across the 10 s of the Roll screen.
    sim->SetSignal(0, 0, SimSignal{0.5, 0.25, 0.0, false});
    doc.SetTimeBaseIndex(k1s);
    doc.SetHorizontalFormat(kFormatRoll);
    Ticks(300);
    EXPECT_NEAR(Value(kCh1Vpp), 1.0, 0.1) << Text(kCh1Vpp);
    // Stopped in Roll, a channel switched off reads stars.
    RunStop();
    Ticks(1);
    EXPECT_NEAR(Value(kCh1Vpp), 1.0, 0.1) << Text(kCh1Vpp);
    SwitchChannel(doc.m_ch1, 0);
    Ticks(1);
    EXPECT_EQ(Text(kCh1Vpp), "CH1:Vpp = *****");
}

TEST_F(MeasurementRoads, PlayedFramesAreRead) {
    Live();
    RecordSettings settings;
    settings.channel = 0;
    settings.voltsPerDivIndex = doc.m_ch1.GetVoltsPerDivIndex();
    settings.position = doc.m_ch1.GetPosition();
    settings.timeBaseIndex = doc.m_settings.GetTimeBaseIndex();
    doc.m_record.BeginRecording(settings, 3, 1);
    for (int i = 0; i < 3; ++i) {
        Ticks(1);
        doc.m_record.RecordFrame(doc.m_ch1.GetScreenTrace());
    }
    doc.m_record.m_nPlayStartFrame = 1;
    doc.m_record.m_nPlayEndFrame = 3;
    sim->SetSignal(0, 0, SimSignal{0.25, 1000.0, 0.0, false});
    Live();
    EXPECT_NEAR(Value(kCh1Vpp), 0.5, kOneCodeAt1V + 0.005) << Text(kCh1Vpp);
    // Play-back as the Record And Play Back dialog runs it: the pump stands, frames come in turn.
    doc.SetRunStatus(CKelvaneDoc::kRunStatusPlay);
    int position = doc.m_record.BeginPlayback();
    ASSERT_EQ(position, 0);
    doc.PlayRecordedFrame(position);
    EXPECT_EQ(position, 1);
    EXPECT_NEAR(Value(kCh1Vpp), 2.0, kOneCodeAt1V + 0.01) << Text(kCh1Vpp);
    EXPECT_NEAR(Value(kCh1Frequ), 1000.0, 10.0) << Text(kCh1Frequ);
}

TEST_F(MeasurementRoads, StoppedEquivalentTimeTraceKeepsTheTimeBaseItWasTakenAt) {
    // Equivalent time at 200 ns/div: a 1.5 MHz sine shows three periods.
    sim->SetSignal(0, 0, SimSignal{1.0, 1.5e6, 0.0, false});
    doc.SetTimeBaseIndex(6);
    doc.SetEtsSampling();
    Ticks(120);
    EXPECT_NEAR(Value(kCh1Frequ), 1.5e6, 0.05e6) << Text(kCh1Frequ);
    // Stopped, equivalent-time traces are not drawn again: a faster time base leaves the trace as
    // it was taken, and its frequency as it was.
    RunStop();
    doc.SetTimeBaseIndex(5);
    Ticks(2);
    EXPECT_NEAR(Value(kCh1Frequ), 1.5e6, 0.05e6) << Text(kCh1Frequ);
    SwitchChannel(doc.m_ch1, 0);
    Ticks(1);
    EXPECT_EQ(Text(kCh1Frequ), "CH1:Frequ = *****");
}
