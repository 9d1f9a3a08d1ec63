// The readers of CSV files, old text references and recordings against a document that holds a
// live record from the simulated instrument: a file that holds less than it announces, or lines
// that are no numbers, is refused and changes nothing; a recording's position off the screen is
// brought onto it; complete files load as they always did.
#include "engine/KelvaneDoc.h"
#include "engine/RecordStore.h"

#include "../platform/system/ScratchFolder.h"
#include "FakeDocUi.h"
#include "simulator/SimZendral.h"
#include "system/LittleEndian.h"
#include "zendral/ZendralRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using kv::sim::SimSignal;
using kv::sim::SimZendral;
using kvtest::AsString;
using kvtest::ReadAllBytes;
using kvtest::WriteAllBytes;

// What a refused file must leave alone.
struct DocState {
    std::vector<std::int16_t> ch1Record;
    std::int32_t ch1Length = 0;
    std::int16_t timeBase = 0;
    std::int16_t runStatus = 0;
    int ch1On = 0, ch2On = 0;
    float ch1Position = 0.0f;
    std::vector<std::int16_t> refRecord;
    std::int32_t refLength = 0;
    float refPosition = 0.0f;
    int refVoltDiv = 0, refTimeBase = 0, refHorizontal = 0;

    bool operator==(const DocState& o) const {
        return ch1Record == o.ch1Record && ch1Length == o.ch1Length && timeBase == o.timeBase &&
               runStatus == o.runStatus && ch1On == o.ch1On && ch2On == o.ch2On &&
               ch1Position == o.ch1Position && refRecord == o.refRecord && refLength == o.refLength &&
               refPosition == o.refPosition && refVoltDiv == o.refVoltDiv && refTimeBase == o.refTimeBase &&
               refHorizontal == o.refHorizontal;
    }
};

class LiveRecordReaders : public ::testing::Test {
protected:
    LiveRecordReaders() : dir("kv-live-readers-") {
        doc.SetDefaultSettings();
        doc.AllocSampleBuffers();
        doc.SetUi(&ui);
        doc.ApplySettingsToDevice();
        // 2 V peak-to-peak at 1.5 kHz on CH1, captured into the buffers.
        sim->SetSignal(0, 0, SimSignal{1.0, 1500.0, 0.0, false});
        doc.CaptureOnce();
    }
    void SetUp() override {
        ASSERT_TRUE(dir.Ok());
        // The live record is a sine, not a flat line: a refused file must keep exactly this.
        const std::int16_t* w = doc.m_ch1.GetWorkRecord();
        const auto [lo, hi] = std::minmax_element(w, w + doc.m_ch1.GetRecordLength());
        ASSERT_GT(*hi - *lo, 50);
    }

    DocState State() const {
        DocState s;
        const std::int16_t* w = doc.m_ch1.GetWorkRecord();
        s.ch1Record.assign(w, w + doc.m_ch1.GetRecordCapacity());
        s.ch1Length = doc.m_ch1.GetRecordLength();
        s.timeBase = doc.m_settings.GetTimeBaseIndex();
        s.runStatus = doc.m_nRunStatus;
        s.ch1On = doc.m_ch1.IsOn();
        s.ch2On = doc.m_ch2.IsOn();
        s.ch1Position = doc.m_ch1.GetPosition();
        const std::int16_t* r = doc.m_ref.GetRawRecord();
        s.refRecord.assign(r, r + std::max(doc.m_ref.GetRecordLength(), 0));
        s.refLength = doc.m_ref.GetRecordLength();
        s.refPosition = doc.m_ref.GetPosition();
        s.refVoltDiv = doc.m_ref.GetVoltsPerDivIndex();
        s.refTimeBase = doc.m_ref.GetTimeBaseIndex();
        s.refHorizontal = doc.m_ref.GetHorizontalPosition();
        return s;
    }
    std::vector<std::string> Messages() const { return ui.MessageTexts(); }
    // A CSV of the live CH1 record as the program saves it.
    std::string SavedCsv() {
        const std::string p = dir.File("live.csv");
        EXPECT_EQ(doc.SaveCsvFile(p.c_str()), 1);
        return AsString(ReadAllBytes(p));
    }

    std::shared_ptr<SimZendral> sim = std::make_shared<SimZendral>();
    kv::ScopedZendral scope{sim};
    kvtest::ScratchFolder dir;
    CKelvaneDoc doc;
    FakeDocUi ui;
};

// The first `lines` lines of `text`, each with its line end.
std::string FirstLines(const std::string& text, int lines) {
    std::size_t at = 0;
    for (int i = 0; i < lines && at < text.size(); ++i)
        at = text.find('\n', at) + 1;
    return text.substr(0, at);
}

TEST_F(LiveRecordReaders, CsvHoldingFewerPointsThanItsSizeIsRefusedWhereItEnds) {
    const std::string full = SavedCsv();
    ASSERT_EQ(FirstLines(full, 2).substr(FirstLines(full, 1).size()), "#SIZE=10240\n");
    // Another time base than the file's, so a load that changed it would show.
    doc.m_settings.SetTimeBaseIndex(9);
    const DocState before = State();
    const std::string p = dir.File("short.csv");

    struct Case {
        std::string text;
        std::string where;
    };
    const std::vector<Case> cases = {
        {FirstLines(full, 2 + 2000), "at point 2000 of 10240"},
        {FirstLines(full, 2), "at point 0 of 10240"},
        {FirstLines(full, 2 + 5120), "at point 5120 of 10240"},
        {FirstLines(full, 2 + 10239), "at point 10239 of 10240"},
        // Blank lines at the end hold no points.
        {FirstLines(full, 2 + 100) + "\n\n\n", "at point 100 of 10240"},
    };
    for (const Case& c : cases) {
        WriteAllBytes(p, c.text);
        ui.calls.clear();
        EXPECT_EQ(doc.LoadCsvFile(p.c_str()), 0) << c.where;
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"Can not open file: " + p + ": the file ends early, " + c.where});
        EXPECT_TRUE(State() == before) << c.where;
        EXPECT_TRUE(std::none_of(ui.calls.begin(), ui.calls.end(), [](const std::string& call) {
            return call.rfind("Combo", 0) == 0 || call == "Repaint";
        })) << c.where;
    }
}

TEST_F(LiveRecordReaders, CompleteCsvReplacesTheLiveRecordWithTheFilesPoints) {
    const std::string full = SavedCsv();
    const std::vector<std::int16_t> saved(doc.m_ch1.GetWorkRecord(), doc.m_ch1.GetWorkRecord() + 10240);
    const std::int16_t fileTimeBase = doc.m_settings.GetTimeBaseIndex();
    // A new live record of another signal stands in the buffers when the file is loaded.
    sim->SetSignal(0, 0, SimSignal{0.3, 4000.0, 0.0, false});
    doc.CaptureOnce();
    ASSERT_FALSE(std::equal(saved.begin(), saved.end(), doc.m_ch1.GetWorkRecord()));
    doc.m_settings.SetTimeBaseIndex(9);

    const std::string p = dir.File("full.csv");
    // Lines after the announced points (here blank ones) are not read.
    WriteAllBytes(p, full + "\n\n");
    ui.calls.clear();
    ASSERT_EQ(doc.LoadCsvFile(p.c_str()), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(doc.m_ch1.GetRecordLength(), 10240);
    EXPECT_EQ(doc.m_settings.GetTimeBaseIndex(), fileTimeBase);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), doc.m_ch1.GetWorkRecord()));
}

// Writes an old text reference into REF that every refused file must leave in place.
class OldReferences : public LiveRecordReaders {
protected:
    void SetUp() override {
        LiveRecordReaders::SetUp();
        const std::string p = dir.File("good.ref");
        WriteAllBytes(p, "110\r\n120 \r\n130\r\n.\r\n6\r\n30\r\n140.5\r\n");
        ASSERT_EQ(doc.LoadOldReferenceFile(p.c_str()), 1);
        ASSERT_EQ(doc.m_ref.GetRecordLength(), 3);
        ASSERT_EQ(doc.m_ref.GetRawRecord()[1], 120);
        ASSERT_FLOAT_EQ(doc.m_ref.GetPosition(), 140.5f);
        ASSERT_EQ(doc.m_ref.GetHorizontalPosition(), 150);
        ui.calls.clear();
    }
};

std::string FormB(int n, const std::string& sample, const std::string& trailer) {
    std::string text = std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i)
        text += (i == n / 2 ? sample : std::to_string(i)) + "\n";
    return text + trailer;
}

TEST_F(OldReferences, ALineThatIsNoNumberRefusesTheFile) {
    const DocState before = State();
    // 4096 random bytes in which one line holds a ".", as a damaged or foreign file would.
    std::mt19937 random(32);
    std::string junk;
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>(random() % 256);
    for (int i = 1; i < 8; ++i)
        junk[static_cast<std::size_t>(i * 500)] = '\n';
    junk[1700] = '.';
    const std::vector<std::string> files = {
        junk,
        "abc\n.\n5\n50\n100\n",      // a sample that is no number
        "1\n2x\n3\n.\n5\n50\n100\n", // a sample with more than a number
        "1\n\n3\n.\n5\n50\n100\n",   // an empty sample line
        "1\n2\n.\nfive\n50\n100\n",  // volts/div
        "1\n2\n.\n5\n50%\n100\n",    // horizontal position
        "1\n2\n.\n5\n50\nhigh\n",    // vertical position
        "1\n2\n.\n5\n50\n100 V\n",   // vertical position with a unit
        FormB(300, "x", "4\n5\n50\n100\n10\n"),
        FormB(300, "7", "4\n5\n50\n100\nwide\n"), // window length
        FormB(300, "7", "4\n5\n50\n1oo\n10\n"),
    };
    for (const std::string& text : files) {
        const std::string p = dir.File("bad.ref");
        WriteAllBytes(p, text);
        ui.calls.clear();
        EXPECT_EQ(doc.LoadOldReferenceFile(p.c_str()), 0) << text.substr(0, 30);
        EXPECT_EQ(Messages(), std::vector<std::string>{"This is not a ref file!"}) << text.substr(0, 30);
        EXPECT_TRUE(State() == before) << text.substr(0, 30);
    }
}

TEST_F(OldReferences, NumbersWithBlanksAndSignsStillLoadInBothForms) {
    const std::string a = dir.File("a.ref");
    WriteAllBytes(a, " -12\n+40\t\n7\n.\n4\n 0 \n-20.25\n");
    ASSERT_EQ(doc.LoadOldReferenceFile(a.c_str()), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(doc.m_ref.GetRecordLength(), 3);
    EXPECT_EQ(doc.m_ref.GetRawRecord()[0], -12);
    EXPECT_EQ(doc.m_ref.GetRawRecord()[1], 40);
    EXPECT_EQ(doc.m_ref.GetVoltsPerDivIndex(), 4);
    EXPECT_EQ(doc.m_ref.GetHorizontalPosition(), 0);
    EXPECT_FLOAT_EQ(doc.m_ref.GetPosition(), -20.25f);

    const std::string b = dir.File("b.ref");
    WriteAllBytes(b, FormB(256, "-3", "21\r\n2\r\n10\r\n300.5\r\n8000\r\n"));
    ASSERT_EQ(doc.LoadOldReferenceFile(b.c_str()), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(doc.m_ref.GetRecordLength(), 256);
    EXPECT_EQ(doc.m_ref.GetRawRecord()[128], -3);
    EXPECT_EQ(doc.m_ref.GetRawRecord()[255], 255);
    EXPECT_EQ(doc.m_ref.GetTimeBaseIndex(), 21);
    EXPECT_EQ(doc.m_ref.GetVoltsPerDivIndex(), 2);
    EXPECT_EQ(doc.m_ref.GetHorizontalPosition(), 50);
    EXPECT_FLOAT_EQ(doc.m_ref.GetPosition(), 300.5f);
    EXPECT_EQ(doc.m_ref.GetWindowLength(), 8000);
}

// A recording of CH1's live screen trace, saved with its position replaced by `position`.
class Recordings : public LiveRecordReaders {
protected:
    std::string SavedRecording(float position, const char* name) {
        CRecordStore store;
        RecordSettings settings;
        settings.position = doc.m_ch1.GetPosition();
        settings.voltsPerDivIndex = doc.m_ch1.GetVoltsPerDivIndex();
        settings.horizontalPosition = 250;
        store.BeginRecording(settings, 2, 1);
        store.RecordFrame(doc.m_ch1.GetScreenTrace());
        store.RecordFrame(doc.m_ch1.GetScreenTrace());
        store.m_fPosition = position;
        const std::string p = dir.File(name);
        EXPECT_EQ(store.SaveRecord(p.c_str()), 1);
        return p;
    }
};

TEST_F(Recordings, PositionsOffTheScreenAreBroughtOntoItAndTheFramesLoad) {
    const std::vector<std::int16_t> live(doc.m_ch1.GetScreenTrace(),
                                         doc.m_ch1.GetScreenTrace() + CTrace::kScreenPoints);
    ASSERT_GT(*std::max_element(live.begin(), live.end()) - *std::min_element(live.begin(), live.end()), 50);
    struct Case {
        float stored;
        float loaded;
    };
    const float max = std::numeric_limits<float>::max();
    for (const Case c : {Case{1e38f, 511.0f}, Case{-1e38f, 0.0f}, Case{max, 511.0f}, Case{511.5f, 511.0f},
                         Case{-0.5f, 0.0f}, Case{0.0f, 0.0f}, Case{511.0f, 511.0f}, Case{200.25f, 200.25f}}) {
        const std::string p = SavedRecording(c.stored, "pos.rec");
        CRecordStore& store = doc.m_record;
        store.Reset();
        CString error;
        ASSERT_EQ(store.LoadRecord(p.c_str(), &error), 1) << c.stored;
        EXPECT_FLOAT_EQ(store.m_fPosition, c.loaded) << c.stored;
        EXPECT_EQ(store.m_nFramesRecorded, 2);
        EXPECT_TRUE(std::equal(live.begin(), live.end(), store.Frame(1))) << c.stored;
    }
}

TEST_F(Recordings, APositionThatIsNoNumberIsStillRefused) {
    const std::string good = SavedRecording(150.0f, "good.rec");
    ASSERT_EQ(doc.m_record.LoadRecord(good.c_str()), 1);
    const std::string p = SavedRecording(std::numeric_limits<float>::quiet_NaN(), "nan.rec");
    CString error;
    EXPECT_EQ(doc.m_record.LoadRecord(p.c_str(), &error), 0);
    EXPECT_EQ(std::string(error.GetString()), "Couldn't open file: " + p + ": the position is not a number");
    EXPECT_FLOAT_EQ(doc.m_record.m_fPosition, 150.0f);
}

TEST_F(Recordings, ASetupFileKeepsTheRecordingsPositionOnTheScreenToo) {
    const std::string p = dir.File("far.set");
    const std::pair<float, float> cases[] = {{1e38f, 511.0f}, {-1e38f, 0.0f}, {300.5f, 300.5f}};
    for (const auto& [stored, loaded] : cases) {
        doc.m_record.m_fPosition = stored;
        ASSERT_EQ(doc.SaveSetupFile(p.c_str()), 1);
        doc.m_record.m_fPosition = 42.0f;
        ASSERT_EQ(doc.LoadSetupFile(p.c_str()), 1);
        EXPECT_FLOAT_EQ(doc.m_record.m_fPosition, loaded) << stored;
    }
}

} // namespace
