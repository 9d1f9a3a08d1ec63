/*
 * Builds the math channel's screen trace from two input traces point by point, and rebuilds a
 * reference channel's screen trace from its stored record. UpdateFromInputs picks the sources from
 * which inputs are on and calls Compute, which dispatches on the operation. Each routine runs
 * ForEachPoint, which keeps gaps and saturates results. The trace is then inverted if set and
 * filtered. A reference copies its record, then either rescales a screen-length record vertically
 * or compresses it by the ratio of time bases.
 */
#include "engine/MathRefChannel.h"

#include "engine/ScopeSettings.h"
#include "scale/VerticalScale.h"

#include <cmath>

#include "system/Narrow.h"

namespace {

// Position 128 puts the zero line at code 383.
double ZeroLine(const CTrace* t) {
    return 511.0 - static_cast<double>(t->GetPosition());
}

// The factors that bring each source's codes to the math channel's volts/div (rounded through
// float) and the zero lines of both sources and of the result.
struct Scaling {
    double kX, kY, zX, zY, zM;
};

// Example: a source at 1 V/div with math at 2 V/div gives kX 0.5, so a code 10 above the source's
// zero line lands 5 above the math zero line.
Scaling ScalingOf(const CTrace* x, const CTrace* y, const CTrace* math) {
    const double v = math->GetVoltsPerDiv();
    return {static_cast<float>(x->GetVoltsPerDiv() / v), static_cast<float>(y->GetVoltsPerDiv() / v),
            ZeroLine(x), ZeroLine(y), ZeroLine(math)};
}

} // namespace

CString CMathChannel::GetLabel() const {
    static const char* const kOps[] = {" + ", " - ", " X ", " / "};
    CString label = m_nSourceA != 0 ? "CH2" : "CH1";
    // An operation outside 0..3 is labelled as an addition, and any nonzero source reads as CH2.
    label += (m_nOperation >= 0 && m_nOperation <= 3) ? kOps[m_nOperation] : " + ";
    label += m_nSourceB != 0 ? "CH2" : "CH1";
    return label;
}

void CMathChannel::Compute(const CTrace* ch1, const CTrace* ch2) {
    const CTrace* x = m_nSourceA != 0 ? ch2 : ch1;
    const CTrace* y = m_nSourceB != 0 ? ch2 : ch1;
    // A missing input or an unknown operation leaves the previous math trace in place.
    if (x == nullptr || y == nullptr)
        return;
    switch (m_nOperation) {
    case kAdd:
        ComputeAdd(x, y);
        break;
    case kSubtract:
        ComputeSubtract(x, y);
        break;
    case kMultiply:
        ComputeMultiply(x, y);
        break;
    case kDivide:
        ComputeDivide(x, y);
        break;
    default:
        break;
    }
}

// Runs op(xPoint, yPoint) -> double for the 500 points; a gap in either operand stays a gap.
template <typename Op> void CMathChannel::ForEachPoint(const CTrace* x, const CTrace* y, Op op) {
    const std::int16_t* xs = x->GetScreenTrace();
    const std::int16_t* ys = y->GetScreenTrace();
    std::int16_t* out = GetScreenTrace();
    for (int i = 0; i < kScreenPoints; ++i) {
        if (xs[i] == kGap || ys[i] == kGap || !x->HoldsSample(i) || !y->HoldsSample(i)) {
            out[i] = kGap;
            continue;
        }
        // Wide arithmetic with saturation: ratios reach 10^6, and an int16 store would wrap
        // large results back onto the screen as spurious points.
        out[i] = kv::TruncSat<std::int16_t>(op(static_cast<double>(xs[i]), static_cast<double>(ys[i])));
    }
}

void CMathChannel::ComputeAdd(const CTrace* x, const CTrace* y) {
    if (x == nullptr || y == nullptr)
        return;
    const Scaling s = ScalingOf(x, y, this);
    if (x == y) {
        // With the same trace on both sides the sum is twice x's offset from its zero line: a code
        // 10 above zX with kX 1 gives zM + 20.
        ForEachPoint(x, y, [&](double a, double) { return s.zM + s.kX * (a - s.zX) * 2.0; });
        return;
    }
    ForEachPoint(x, y, [&](double a, double b) { return (b - s.zY) * s.kY + (a - s.zX) * s.kX + s.zM; });
}

void CMathChannel::ComputeSubtract(const CTrace* x, const CTrace* y) {
    if (x == nullptr || y == nullptr)
        return;
    const Scaling s = ScalingOf(x, y, this);
    if (x == y) {
        // x - x is zero, so every held point sits on the math zero line.
        ForEachPoint(x, y, [&](double, double) { return s.zM; });
        return;
    }
    ForEachPoint(x, y, [&](double a, double b) { return (a - s.zX) * s.kX - (b - s.zY) * s.kY + s.zM; });
}

void CMathChannel::ComputeMultiply(const CTrace* x, const CTrace* y) {
    if (x == nullptr || y == nullptr)
        return;
    const double zM = ZeroLine(this);
    // Volts of the product placed on the math channel's own screen scale.
    const double scale = kv::scale::CodesToVolts(1.0, GetVoltsPerDiv());
    // Codes become volts through each input's own scale, and the product is divided by the math
    // channel's volts per code. The cast back to int16 only undoes the widening done by
    // ForEachPoint.
    ForEachPoint(x, y, [&](double a, double b) {
        return x->RawToVolts(static_cast<std::int16_t>(a)) * y->RawToVolts(static_cast<std::int16_t>(b)) /
                   scale +
               zM;
    });
}

void CMathChannel::ComputeDivide(const CTrace* x, const CTrace* y) {
    if (x == nullptr || y == nullptr)
        return;
    const Scaling s = ScalingOf(x, y, this);
    if (x == y) {
        // A trace divided by itself is 1 everywhere, also on its own zero line.
        ForEachPoint(x, y, [&](double, double) { return s.zM + 1.0; });
        return;
    }
    ForEachPoint(x, y, [&](double a, double b) {
        const double d = (b - s.zY) * s.kY;
        // Where y sits on its zero line the quotient is undefined, and the point goes on the math
        // zero line instead.
        return d != 0.0 ? ((a - s.zX) * s.kX) / d + s.zM : s.zM;
    });
}

void CMathChannel::UpdateFromInputs(const CTrace& ch1, const CTrace& ch2) {
    // With only CH1 on, both sources are forced to CH1; with only CH2 on, both are forced to CH2.
    // With both on, Compute uses the stored sources, and the display point count comes from CH1.
    if (ch1.IsOn()) {
        SetDisplayPointCount(ch1.GetDisplayPointCount());
        if (!ch2.IsOn()) {
            m_nSourceA = m_nSourceB = 0;
            Compute(&ch1, &ch1);
        } else {
            Compute(&ch1, &ch2);
        }
    } else if (ch2.IsOn()) {
        m_nSourceA = m_nSourceB = 1;
        Compute(&ch2, &ch2);
        SetDisplayPointCount(ch2.GetDisplayPointCount());
    } else {
        // With no input on, the trace is filled with zero codes, not gaps, and the display point
        // count stays as it was.
        std::int16_t* out = GetScreenTrace();
        for (int i = 0; i < kScreenPoints; ++i)
            out[i] = 0;
    }
    if (IsInverted())
        InvertTrace();
    ApplyTraceFilter();
}

void CRefChannel::ResetStoredData() {
    m_nHorizontalPosition = 250;
    m_fLoadedPosition = 256.0f;
    m_bNoSamples = 1;
}

void CRefChannel::AcceptLoadedRecord() {
    CopyRecord();
    SetOn(1);
    m_bNoSamples = 0;
}

void CRefChannel::UpdateDisplay(const CScopeSettings& settings) {
    UpdateDisplay(settings.TimeBaseSeconds(m_nTimeBaseIndex), settings.GetSecondsPerDiv(),
                  settings.GetHorizontalPosition());
}

void CRefChannel::UpdateDisplay(double refSecondsPerDiv, double secondsPerDivNow,
                                std::int16_t horizontalPositionNow) {
    CopyRecord();
    // A screen-length record needs only vertical rescaling. Any other length is compressed:
    // recorded at 1 ms/div and shown at 2 ms/div gives a ratio of 0.5.
    if (GetRecordLength() == kScreenRecordLength) {
        RescaleScreenRecord();
    } else {
        // A time base of 0 s/div gives a ratio that is not finite; the conversion shows gaps then.
        const double ratio = refSecondsPerDiv / secondsPerDivNow;
        CompressToDisplay(ratio, m_nHorizontalPosition, horizontalPositionNow);
    }
    ApplyTraceFilter();
}

void CRefChannel::RescaleScreenRecord() {
    const std::int16_t* work = GetWorkRecord();
    if (work == nullptr)
        return;
    std::int16_t* out = GetScreenTrace();
    // k converts acquisition codes to current codes: 2 V/div at acquisition shown at 1 V/div gives
    // k = 2.
    const double k = GetVoltsPerDivOf(GetVoltsPerDivAtAcquisition()) / GetVoltsPerDiv();
    const double posAcq = std::trunc(static_cast<double>(GetPositionAtAcquisition()));
    const double posNow = std::trunc(static_cast<double>(GetPosition()));
    for (int i = 0; i < kScreenPoints; ++i) {
        // Example: posAcq 128, work 400 and k 2 give 2 x (128 + 400 - 511) = 34, and with posNow
        // 128 the point becomes 34 - 128 + 511 = 417, saturated to int16.
        const double scaled = std::trunc(k * (posAcq + work[i] - 511.0));
        out[i] = kv::TruncSat<std::int16_t>(scaled - posNow + 511.0);
    }
}
