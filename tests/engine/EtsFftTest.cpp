// The spectrum in equivalent-time sampling against the simulated instrument: the peak lies at
// the frequency that the screen shows, and a record not yet assembled gives no spectrum.
#include "engine/KelvaneDoc.h"
#include "engine/SettingsCodes.h"

#include "simulator/SimZendral.h"
#include "zendral/ZendralRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using kv::sim::SimSignal;
using kv::sim::SimZendral;

// Frequency that a screen trace shows: the mean spacing of the rising crossings of its middle
// level, in points, at 50 points a division.
double ScreenFrequency(const std::int16_t* s, double secondsPerDiv) {
    const auto [lo, hi] = std::minmax_element(s, s + 500);
    const double mid = (*lo + *hi) / 2.0;
    std::vector<double> at;
    for (int k = 0; k + 1 < 500; ++k)
        if (s[k] < mid && s[k + 1] >= mid)
            at.push_back(k + (mid - s[k]) / (s[k + 1] - s[k]));
    if (at.size() < 2)
        return 0.0;
    const double points = (at.back() - at.front()) / static_cast<double>(at.size() - 1);
    return 50.0 / (points * secondsPerDiv);
}

class EtsFftTest : public ::testing::Test {
protected:
    EtsFftTest() {
        doc.SetDefaultSettings();
        doc.AllocSampleBuffers();
        doc.m_ch1.SetCoupling(kCouplingDc);
        doc.m_ch2.SetCoupling(kCouplingDc);
        doc.m_ch2.SetOn(1);
        doc.ApplyChannelEnable();
        doc.ApplySettingsToDevice();
        doc.m_fft.m_bFftOn = 1;
    }

    // Equivalent-time sampling at time-base index t, as the sampling-mode command sets it.
    void EtsAt(std::int16_t t) {
        doc.SetTimeBaseIndex(t);
        doc.SetEtsSampling();
    }

    // The frequency of the spectrum's peak.
    double PeakHz() const { return static_cast<double>(doc.m_fft.m_frequency[doc.m_fft.m_nPeakBin]); }

    std::shared_ptr<SimZendral> sim = std::make_shared<SimZendral>();
    kv::ScopedZendral scope{sim};
    CKelvaneDoc doc;
};

} // namespace

TEST_F(EtsFftTest, PeakIsTheFrequencyOnScreenAtEveryEquivalentTimeBase) {
    for (std::int16_t t = 0; t <= 6; ++t) {
        const double tb = doc.m_settings.TimeBaseSeconds(t);
        // Three periods across the ten divisions on CH1, seven on CH2.
        const double f1 = 3.0 / (10.0 * tb);
        const double f2 = 7.0 / (10.0 * tb);
        sim->SetSignal(0, 0, SimSignal{1.0, f1, 0.0, false});
        sim->SetSignal(0, 1, SimSignal{0.5, f2, 0.0, false});
        EtsAt(t);
        for (int i = 0; i < 3; ++i)
            doc.AcquireTick();
        const double binWidth = 0.1 / tb;
        int source = 0;
        for (const CTrace* trace : {&doc.m_ch1, &doc.m_ch2}) {
            SCOPED_TRACE(testing::Message() << "time base " << t << ", CH" << source + 1);
            doc.m_fft.m_nSource = static_cast<std::int16_t>(source);
            for (const std::int16_t bins : {std::int16_t{256}, std::int16_t{1024}}) {
                doc.m_fft.m_nBins = bins;
                ASSERT_EQ(doc.ComputeFft(), 1);
                EXPECT_FALSE(doc.m_fft.IsAwaitingRecord());
                const double onScreen = ScreenFrequency(trace->GetScreenTrace(), tb);
                EXPECT_NEAR(onScreen, source == 0 ? f1 : f2, 0.02 * onScreen);
                EXPECT_NEAR(PeakHz(), onScreen, binWidth / 2);
                // The peak carries the sine's amplitude, not an empty bin's nothing.
                EXPECT_NEAR(doc.m_fft.m_linear[doc.m_fft.m_nPeakBin], source == 0 ? 1.0 : 0.5, 0.1);
            }
            ++source;
        }
    }
}

TEST_F(EtsFftTest, RecordNotYetAssembledGivesNoSpectrum) {
    sim->SetSignal(0, 0, SimSignal{1.0, 1.5e6, 0.0, false}); // three periods at 200 ns/div
    EtsAt(6);
    // No equivalent-time read has run since sampling switched over.
    EXPECT_EQ(doc.ComputeFft(), 0);
    EXPECT_TRUE(doc.m_fft.IsAwaitingRecord());

    doc.AcquireTick();
    ASSERT_EQ(doc.ComputeFft(), 1);
    EXPECT_FALSE(doc.m_fft.IsAwaitingRecord());
    EXPECT_NEAR(PeakHz(), 1.5e6, 0.05e6);

    // A Normal sweep whose level the signal never reaches brings no frame: the screen is cleared
    // and there is no record to transform.
    doc.m_trigger.SetSweep(kSweepNormal);
    doc.m_trigger.SetLevel(CTrigger::kLevelCh1, 0.0f);
    doc.ApplySettingsToDevice();
    doc.AcquireTick();
    EXPECT_EQ(doc.ComputeFft(), 0);
    EXPECT_TRUE(doc.m_fft.IsAwaitingRecord());

    // Back in real-time sampling the live record is transformed again.
    doc.m_trigger.SetSweep(kSweepAuto);
    doc.SetRealTimeSampling();
    doc.SetTimeBaseIndex(16);
    for (int i = 0; i < 4; ++i)
        doc.AcquireTick();
    EXPECT_EQ(doc.ComputeFft(), 1);
    EXPECT_FALSE(doc.m_fft.IsAwaitingRecord());
}
