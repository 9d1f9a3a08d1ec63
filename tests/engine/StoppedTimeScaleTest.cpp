// A stopped record re-viewed at other time bases keeps its true time scale: the simulated
// instrument's sines show the points per period that the time base on screen gives them.
#include "engine/KelvaneDoc.h"
#include "engine/SettingsCodes.h"

#include "simulator/SimZendral.h"
#include "zendral/ZendralRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

using kv::sim::SimSignal;
using kv::sim::SimZendral;

// Residual of the least-squares fit of a + b sin(wx) + c cos(wx) to the valid screen points.
double SineResidual(const std::int16_t* s, int first, int last, double period) {
    const double w = 2.0 * M_PI / period;
    // Normal equations of the three-term model.
    double m[3][4] = {};
    for (int x = first; x <= last; ++x) {
        const double f[3] = {1.0, std::sin(w * x), std::cos(w * x)};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += f[r] * f[c];
            m[r][3] += f[r] * s[x];
        }
    }
    for (int p = 0; p < 3; ++p) {
        int best = p;
        for (int r = p + 1; r < 3; ++r)
            if (std::fabs(m[r][p]) > std::fabs(m[best][p]))
                best = r;
        for (int c = 0; c < 4; ++c)
            std::swap(m[p][c], m[best][c]);
        if (std::fabs(m[p][p]) < 1e-12)
            return 1e300;
        for (int r = 0; r < 3; ++r) {
            if (r == p)
                continue;
            const double k = m[r][p] / m[p][p];
            for (int c = 0; c < 4; ++c)
                m[r][c] -= k * m[p][c];
        }
    }
    const double coef[3] = {m[0][3] / m[0][0], m[1][3] / m[1][1], m[2][3] / m[2][2]};
    double sum = 0.0;
    for (int x = first; x <= last; ++x) {
        const double e = s[x] - (coef[0] + coef[1] * std::sin(w * x) + coef[2] * std::cos(w * x));
        sum += e * e;
    }
    return sum;
}

// The period, in screen points, of the sine that best fits the valid part of a screen trace:
// a coarse logarithmic search from 4 to 4000 points, then a golden-section refinement.
double FittedPointsPerPeriod(const CTrace& t) {
    const std::int16_t* s = t.GetScreenTrace();
    const int first = std::max<int>(0, t.GetFirstValid());
    const int last = std::min<int>(499, t.GetLastValid());
    if (last - first < 20)
        return 0.0;
    constexpr int kSteps = 1000;
    const double lo = std::log(4.0), hi = std::log(4000.0);
    int bestStep = 0;
    double bestResidual = 1e300;
    for (int i = 0; i <= kSteps; ++i) {
        const double r = SineResidual(s, first, last, std::exp(lo + (hi - lo) * i / kSteps));
        if (r < bestResidual) {
            bestResidual = r;
            bestStep = i;
        }
    }
    double a = lo + (hi - lo) * std::max(bestStep - 1, 0) / kSteps;
    double b = lo + (hi - lo) * std::min(bestStep + 1, kSteps) / kSteps;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int i = 0; i < 60; ++i) {
        const double c = b - g * (b - a), d = a + g * (b - a);
        if (SineResidual(s, first, last, std::exp(c)) < SineResidual(s, first, last, std::exp(d)))
            b = d;
        else
            a = c;
    }
    return std::exp((a + b) / 2.0);
}

class StoppedTimeScaleTest : public ::testing::Test {
protected:
    StoppedTimeScaleTest() {
        doc.SetDefaultSettings();
        doc.AllocSampleBuffers();
        doc.m_ch1.SetCoupling(kCouplingDc);
        doc.m_ch2.SetCoupling(kCouplingDc);
        doc.m_ch2.SetOn(1);
        doc.ApplyChannelEnable();
        doc.ApplySettingsToDevice();
    }

    // Runs at `index` until a fresh record is on screen, then stops as the Stop command does.
    void StopAt(std::int16_t index) {
        if (!doc.m_bRunning)
            doc.Ui().RunStopCommand();
        doc.SetTimeBaseIndex(index);
        for (int i = 0; i < 4; ++i)
            doc.AcquireTick();
        doc.Ui().RunStopCommand();
        ASSERT_EQ(doc.m_bRunning, 0);
    }

    // Turns the time base while stopped; the next tick re-draws the stored record.
    void ViewAt(std::int16_t index) {
        doc.SetTimeBaseIndex(index);
        doc.AcquireTick();
    }

    std::shared_ptr<SimZendral> sim = std::make_shared<SimZendral>();
    kv::ScopedZendral scope{sim};
    CKelvaneDoc doc;
};

} // namespace

TEST_F(StoppedTimeScaleTest, EveryTimeBaseWithinThreeStepsShowsTheTruePeriod) {
    // The simulator's own signals: CH1 1 kHz, CH2 2 kHz. A screen division is 50 points, so a
    // period spans 50 / (f x seconds/div) points at whatever time base the screen now shows.
    const double frequency[2] = {1000.0, 2000.0};
    // 200 us, 400 us, 1 ms and 2 ms: the 2x and 2.5x steps of the 1-2-4 ladder on both sides.
    for (const std::int16_t stop : {std::int16_t{15}, std::int16_t{16}, std::int16_t{17}, std::int16_t{18}}) {
        StopAt(stop);
        for (std::int16_t view = static_cast<std::int16_t>(stop - 3); view <= stop + 3; ++view) {
            ViewAt(view);
            const double tb = doc.m_settings.TimeBaseSeconds(view);
            int channel = 0;
            for (const CTrace* t : {&doc.m_ch1, &doc.m_ch2}) {
                const double expected = 50.0 / (frequency[channel] * tb);
                // Below six points a period the min/max pairs no longer draw a sine to read.
                if (expected < 6.0) {
                    ++channel;
                    continue;
                }
                SCOPED_TRACE(testing::Message() << "CH" << channel + 1 << " stopped at time base " << stop
                                                << ", viewed at " << view);
                EXPECT_NEAR(FittedPointsPerPeriod(*t), expected, 0.02 * expected);
                ++channel;
            }
        }
    }
}

TEST_F(StoppedTimeScaleTest, BackAtTheStoppingTimeBaseTheTraceIsTheLiveOne) {
    StopAt(16);
    const std::array<std::int16_t, 500> live = [&] {
        std::array<std::int16_t, 500> a{};
        std::copy(doc.m_ch1.GetScreenTrace(), doc.m_ch1.GetScreenTrace() + 500, a.begin());
        return a;
    }();
    ViewAt(17);
    ViewAt(14);
    ViewAt(16);
    int differing = 0;
    for (int x = 0; x < 500; ++x)
        differing += std::abs(doc.m_ch1.GetScreenTrace()[x] - live[x]) > 1 ? 1 : 0;
    EXPECT_EQ(differing, 0);
}
