// Record-to-screen steps: min/max decimation, live and stopped display, Roll, filter, invert.
#include "engine/Trace.h"

#include "engine/ModelCapabilities.h"
#include "engine/SettingsCodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "system/Narrow.h"

namespace {

constexpr int kPoints = CTrace::kScreenPoints;
constexpr int kPairs = kPoints / 2;

// Minimum and maximum of a run of samples with the index of their first occurrence.
struct MinMax {
    int minValue = 0;
    int maxValue = 0;
    std::int64_t minIndex = -1;
    std::int64_t maxIndex = -1;

    // Candidates must be offered in increasing index order.
    void Offer(int value, std::int64_t index) {
        if (minIndex < 0 || value < minValue) {
            minValue = value;
            minIndex = index;
        }
        if (maxIndex < 0 || value > maxValue) {
            maxValue = value;
            maxIndex = index;
        }
    }
    void OfferRun(const std::int16_t* src, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t i = lo; i < hi; ++i)
            Offer(src[i], i);
    }
    bool Empty() const { return minIndex < 0; }
    // A tie or an earlier maximum puts the maximum first.
    void Write(std::int16_t* dst) const {
        if (maxIndex <= minIndex) {
            dst[0] = static_cast<std::int16_t>(maxValue);
            dst[1] = static_cast<std::int16_t>(minValue);
        } else {
            dst[0] = static_cast<std::int16_t>(minValue);
            dst[1] = static_cast<std::int16_t>(maxValue);
        }
    }
};

// A ratio of two time bases such as 1 ms / 0.4 ms reaches here as 2.5000000000000004 rather
// than 2.5, so sample counts derived from it are taken at the integer they lie within a
// millionth of; otherwise 500 samples could become 499.99... and change the drawing branch.
double Snapped(double v) {
    const double r = std::round(v);
    return std::fabs(v - r) < 1e-6 ? r : v;
}

// The screen point nearest to a fractional offset; halves round up whatever the rounding noise
// of the ratio behind them, so a spacing of 2.5 always gives 0, 3, 5, 8, ...
std::int64_t NearestPoint(double offset) {
    return static_cast<std::int64_t>(std::floor(offset + 0.5 + 1e-6));
}

// Offset of the i-th boundary of buckets `bucket` samples wide, which may be fractional.
std::int64_t BucketEdge(std::int64_t i, double bucket) {
    return static_cast<std::int64_t>(std::floor(Snapped(static_cast<double>(i) * bucket)));
}

// Min/max pairs of `pairs` buckets of `bucket` samples from `start`, where indexes outside
// 0..length-1 read as the gap value. Only the part of a bucket inside the record is scanned.
// A fractional bucket size makes the buckets alternate between its floor and its ceiling, so
// the pairs keep the exact ratio of samples to screen points.
void DecimatePadded(const std::int16_t* rec, std::int64_t length, std::int64_t start, double bucket,
                    int pairs, std::int16_t* dst) {
    for (int i = 0; i < pairs; ++i) {
        const std::int64_t lo = start + BucketEdge(i, bucket);
        const std::int64_t hi = std::max(start + BucketEdge(i + 1, bucket), lo + 1);
        MinMax mm;
        if (lo < 0)
            mm.Offer(CTrace::kGap, lo);
        const std::int64_t inLo = std::max<std::int64_t>(lo, 0);
        const std::int64_t inHi = std::min(hi, length);
        if (inLo < inHi)
            mm.OfferRun(rec, inLo, inHi);
        if (hi > length)
            mm.Offer(CTrace::kGap, std::max(lo, length));
        if (mm.Empty())
            mm.Offer(CTrace::kGap, lo);
        mm.Write(dst + 2 * i);
    }
}

} // namespace

int MinMaxDecimate(int bucket, int count, const std::int16_t* src, std::int16_t* dst, int length) {
    if (!src || !dst || bucket < 1 || count < 1)
        return 0;
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const std::int64_t lo = static_cast<std::int64_t>(i) * bucket;
        if (lo >= length)
            break;
        MinMax mm;
        mm.OfferRun(src, lo, std::min<std::int64_t>(lo + bucket, length));
        mm.Write(dst + 2 * i);
        ++written;
    }
    return written;
}

void CTrace::PeakDetectToDisplay(std::int16_t position, std::int16_t timeBase) {
    if (m_work.empty())
        return;
    const int bucket =
        m_nRecordLength != kInputWindow ? CapabilitiesOfModel(m_nModel).peakDetectBucket(timeBase) : 40;
    const std::int64_t window = static_cast<std::int64_t>(kPairs) * bucket;
    const std::int64_t length = m_nRecordLength;
    m_nWindowLength = static_cast<std::int32_t>(window);
    m_nRollSpan = kv::TruncSat<std::int16_t>(static_cast<double>(2 * (length - window) / bucket));
    const std::int64_t start = static_cast<std::int64_t>(position * length * 0.002) -
                               static_cast<std::int64_t>(position * window * 0.002);
    DecimatePadded(m_work.data(), UsableLength(), start, static_cast<double>(bucket), kPairs, m_screen);
    // A live trace always fills every screen point, also after a stopped sparse view.
    m_nDisplayPointCount = kPoints;
}

void CTrace::DecimateStored(double count, int percentAcq, int percentNow) {
    const std::int64_t k =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(m_nRecordLength * percentAcq * 0.01));
    const std::int64_t usable = UsableLength();
    const int centre = std::min(5 * percentNow, kPoints - 1);
    if (count < kPoints) {
        m_nDisplayPointCount = 1;
        // Screen points between two samples, kept fractional: sample k - 1 + j sits at the
        // nearest point to centre + j x step.
        const double step = std::min(static_cast<double>(kPoints) / count, 499.0);
        const auto first = static_cast<std::int64_t>(std::ceil((-0.5 - centre) / step)) - 1;
        const auto last = static_cast<std::int64_t>(std::floor((kPoints - 0.5 - centre) / step)) + 1;
        // Writes are limited to the screen: a panned position may put the centre off-screen.
        for (std::int64_t j = first; j <= last; ++j) {
            const std::int64_t x = centre + NearestPoint(static_cast<double>(j) * step);
            const std::int64_t idx = k - 1 + j;
            if (x >= 0 && x < kPoints && idx >= 0 && idx < usable)
                m_screen[x] = m_work[static_cast<std::size_t>(idx)];
        }
        return;
    }
    m_nDisplayPointCount = kPoints;
    const std::int64_t start = (k - 1) - static_cast<std::int64_t>(Snapped(count * percentNow * 0.01));
    DecimatePadded(m_work.data(), usable, start, count / kPairs, kPairs, m_screen);
}

void CTrace::ExpandStored(double samplesPerPair, int positionAcq, int percentNow) {
    const int usable = UsableLength();
    const double c = std::min(samplesPerPair, static_cast<double>(usable));
    if (!(c >= 1.0))
        return; // the screen stays all gaps
    const int buckets = static_cast<int>(std::floor(Snapped(usable / c)));
    std::vector<std::int16_t> pairs(static_cast<std::size_t>(2 * buckets));
    DecimatePadded(m_work.data(), usable, 0, c, buckets, pairs.data());
    const int values = 2 * buckets;
    const std::int64_t k =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(positionAcq * 0.002 * (2.0 * buckets)));
    const int centre = std::min(5 * percentNow, kPoints - 1);
    for (int x = 0; x < kPoints; ++x) {
        const std::int64_t idx = k - 1 + (x - centre);
        if (idx >= 0 && idx < values)
            m_screen[x] = pairs[static_cast<std::size_t>(idx)];
    }
}

void CTrace::VerticalRescale() {
    const double ratio = GetVoltsPerDivOf(m_nVoltsPerDivAtAcquisition) / GetVoltsPerDiv();
    const double atAcquisition = std::trunc(m_fPositionAtAcquisition);
    const double now = std::trunc(m_fPosition);
    // Large volts/div ratios overflow 16 bits; the wide result saturates instead of wrapping
    // back into the screen range as spurious points.
    for (std::int16_t& p : m_screen)
        if (p != kGap)
            p = kv::TruncSat<std::int16_t>(std::trunc(ratio * (atAcquisition + p - 511.0)) - now + 511.0);
}

void CTrace::CompressToDisplay(double ratio, std::int16_t positionAtAcquisition, std::int16_t positionNow) {
    std::fill(m_screen, m_screen + kPoints, kGap);
    const int percentAcq = positionAtAcquisition / 5;
    const int percentNow = positionNow / 5;
    // A ratio that is not finite and positive, or a zero divisor below, leaves all gaps.
    if (m_work.empty() || !(std::isfinite(ratio) && ratio > 0.0)) {
        FindValidRange(kPoints);
        return;
    }
    // The ratio of the two time bases is used whole: the 1-2-4 ladder has steps of 2.5, and a
    // truncated ratio draws the stored trace a quarter off its time scale.
    const std::int64_t length = m_nRecordLength;
    bool drawn = true;
    if (length == kInputWindow) {
        if (ratio >= 1.0) {
            DecimateStored(Snapped(10000.0 / std::min(ratio, 10000.0)), percentAcq, percentNow);
        } else {
            m_nDisplayPointCount = kPoints;
            ExpandStored(Snapped(std::min(1.0 / ratio, 10240.0) * 40.0), positionAtAcquisition, percentNow);
        }
    } else {
        const double window = m_nWindowLength;
        if (window <= 0) {
            drawn = false;
        } else if (ratio >= 1.0) {
            DecimateStored(Snapped(window / std::min(ratio, window)), percentAcq, percentNow);
        } else {
            m_nDisplayPointCount = kPoints;
            const double samplesPerPair =
                Snapped(window / 250.0 * std::min(1.0 / ratio, static_cast<double>(length)));
            if (samplesPerPair < 1.0)
                drawn = false;
            else
                ExpandStored(samplesPerPair, positionAtAcquisition, percentNow);
        }
    }
    FindValidRange(kPoints);
    if (drawn && m_nFirstValid <= m_nLastValid)
        VerticalRescale();
}

void CTrace::ZoomToDisplay(double ratio, std::int16_t /*position*/) {
    std::fill(m_screen, m_screen + kPoints, kGap);
    if (m_work.empty() || !(std::isfinite(ratio) && ratio > 0.0))
        return;
    const int held = std::clamp<int>(m_nRollPointsHeld, 0, kPoints);
    const std::int16_t* history = m_work.data();
    // As for a stored record, the ratio of the two time bases is kept whole (a step of 2.5).
    if (ratio >= 1.0) {
        const double spacing = std::min(ratio, 499.0);
        m_nDisplayPointCount = static_cast<std::int16_t>(Snapped(kPoints / std::min(ratio, 500.0)));
        for (int j = 0; j < held; ++j) {
            const std::int64_t x = kPoints - 1 - NearestPoint(j * spacing);
            if (x < 0)
                break;
            m_screen[x] = history[kPoints - 1 - j];
        }
    } else {
        m_nDisplayPointCount = kPoints;
        const double bucket = 2.0 * std::min(1.0 / ratio, 500.0);
        const int oldest = kPoints - held;
        for (int i = 0; i < kPairs; ++i) {
            const int hi = kPoints - static_cast<int>(BucketEdge(i, bucket));
            const int lo = std::max(kPoints - static_cast<int>(BucketEdge(i + 1, bucket)), oldest);
            if (lo >= hi)
                break;
            MinMax mm;
            mm.OfferRun(history, lo, hi);
            mm.Write(m_screen + kPoints - 2 - 2 * i);
        }
    }
    VerticalRescale();
}

void CTrace::RollAppend() {
    if (m_work.empty())
        return;
    // More than 500 new points would shift the 500-point arrays past their start.
    const int count = std::clamp<int>(m_nRollNewPoints, 0, kPoints);
    const int keep = kPoints - count;
    std::memmove(m_screen, m_screen + count, sizeof(std::int16_t) * static_cast<std::size_t>(keep));
    std::memmove(m_work.data(), m_work.data() + count, sizeof(std::int16_t) * static_cast<std::size_t>(keep));
    const bool ground = (m_nCoupling == kCouplingGnd);
    const std::int16_t zero = kv::TruncSat<std::int16_t>(511.0 - std::trunc(m_fPosition));
    for (int i = 0; i < count; ++i) {
        const std::int16_t v = ground ? zero : m_raw[static_cast<std::size_t>(i)];
        m_screen[keep + i] = v;
        m_work[static_cast<std::size_t>(keep + i)] = v;
    }
    if (m_nRollPointsHeld > 0) {
        m_nFirstValid = static_cast<std::int16_t>(kPoints - std::clamp<int>(m_nRollPointsHeld, 0, kPoints));
        m_nLastValid = static_cast<std::int16_t>(kPoints - count);
    }
}

void CTrace::ApplyTraceFilter() {
    const double zero = 511.0 - m_fPosition;
    const double keep = (m_nFilter == 1) ? 0.999 : (m_nFilter == 2 ? 0.998 : 1.0);
    for (int i = 0; i < kPoints; ++i) {
        std::int16_t& p = m_screen[i];
        m_noSample[static_cast<std::size_t>(i)] = p == kGap;
        double v = p;
        if (keep != 1.0)
            v = std::trunc((p - zero) * keep + zero);
        if (std::isnan(v))
            v = 0.0;
        p = static_cast<std::int16_t>(std::clamp(v, 0.0, 511.0));
    }
}

void CTrace::InvertTrace() {
    const double twiceZero = 2.0 * (511.0 - m_fPosition);
    for (std::int16_t& p : m_screen)
        if (p != kGap)
            p = kv::TruncSat<std::int16_t>(twiceZero - p);
}
