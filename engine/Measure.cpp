/*
 * Turns the screen traces of CH1, CH2 and math into automatic measurement texts with scaled units.
 * Update runs in a fixed order: ComputeStats gathers per-source maxima, minima and sample counts.
 * FindEdges then finds a rising, a falling and a rising edge around the level those stats give,
 * and FormatMeasurement builds each used entry's text from both. TickUpdate spaces these runs and
 * stores the seconds per division that time readings use. Entries pair a source with a reading
 * type; AddMeasurement appends them and drops the oldest when full, and points holding no sample
 * read as gaps that every reading skips.
 */
#include "engine/Measure.h"

#include "engine/Trace.h"
#include "scale/VerticalScale.h"
#include "system/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "system/Narrow.h"

namespace {

// 50 points make one division, so a span of n points lasts n x 0.02 x seconds per division.
constexpr double kPointDivs = 0.02; // one screen point in divisions
const char kStars[] = "*****";

const char* const kLabels[CMeasure::kTypes] = {
    "Vpp = ",   "Vmax = ",   "Vmin = ",  "Vamp = ",    "Vtop = ",    "Vmid = ",   "Vbase = ",
    "Vmean = ", "Vcmean = ", "Vrms = ",  "Vpshoot = ", "Vnshoot = ", "Period = ", "Frequ = ",
    "RiseT = ", "FallT = ",  "+Duty = ", "-Duty = ",   "+Width = ",  "-Width = "};
const char* const kPrefixes[CMeasure::kSources] = {"CH1:", "CH2:", "MATH:"};

// A null trace counts as off.
bool IsOn(const CTrace* t) {
    return t != nullptr && t->IsOn() != 0;
}
// The screen points of a trace as the readings see them: a point that holds no sample (between
// the samples of a sparse view, beside a stopped record) reads as a gap, whatever the filter left
// there for drawing.
class SamplePoints {
public:
    explicit SamplePoints(const CTrace* t) : m_trace(t), m_pts(t->GetScreenTrace()) {}
    // Holds pointers only, so the trace must outlive it.
    std::int16_t operator[](int i) const { return m_trace->HoldsSample(i) ? m_pts[i] : CTrace::kGap; }

private:
    const CTrace* m_trace;
    const std::int16_t* m_pts;
};
SamplePoints Points(const CTrace* t) {
    return SamplePoints(t);
}
// Zero line of the trace in screen codes.
double ZeroLine(const CTrace* t) {
    return 511.0 - t->GetPosition();
}
bool IsGap(std::int16_t p) {
    return p == CTrace::kGap;
}

using kv::TruncSat;

// Prints a scaled value with about three significant digits, chosen by where the "." falls in the
// "%f" text of its magnitude.
CString FormatNumber(double v, const char* unit) {
    // Example: 3.14159 prints as 3.141590, dot at 1, giving 3.14; 42.7 gives 42.7; 123.4 gives
    // 123. Rounding in %f counts too: 9.9999999 prints as 10.000000 and gets one decimal.
    const std::string text = kv::FormatText("%f", std::fabs(v));
    const std::size_t dot = text.find('.');
    const long at = dot == std::string::npos ? -1 : static_cast<long>(dot);
    CString s;
    if (at == 1)
        s.Format("%.2f%s", v, unit);
    else if (at == 2)
        s.Format("%.1f%s", v, unit);
    else
        s.Format("%d%s", TruncSat<int>(v), unit);
    return s;
}

} // namespace

CString FormatVolts(float volts) {
    const double v = volts;
    const double a = std::fabs(v);
    if (a >= 1000.0)
        return FormatNumber(v * 0.001, "kV");
    if (a >= 0.001 && a < 1.0)
        return FormatNumber(v * 1000.0, "mV");
    if (a >= 1e-6 && a < 0.001)
        return FormatNumber(v * 1000000.0, "uV");
    // Magnitudes from 1 V up to 1 kV, magnitudes under 1 uV, and zero all print in plain volts.
    return FormatNumber(v, "V");
}

CString FormatSeconds(double t) {
    const double a = std::fabs(t);
    if (a >= 1.0)
        return FormatNumber(t, "s");
    if (a >= 0.001)
        return FormatNumber(t * 1000.0, "ms");
    if (a >= 1e-6)
        return FormatNumber(t * 1000000.0, "us");
    if (a >= 1e-9)
        return FormatNumber(t * 1e9, "ns");
    // Below 1 ns the value prints unscaled with no unit.
    return FormatNumber(t, "");
}

CString FormatHertz(double f) {
    const double a = std::fabs(f);
    if (a < 1000.0)
        return FormatNumber(f, "Hz");
    if (a < 1e6)
        return FormatNumber(f * 0.001, "kHz");
    // GHz is tested before MHz, so 1 MHz up to 1 GHz falls to the last line: 2.5e6 prints as
    // 2.50MHz.
    if (a >= 1e9)
        return FormatNumber(f * 1e-9, "GHz");
    return FormatNumber(f * 1e-6, "MHz");
}

CMeasure::CMeasure() {
    for (auto& t : m_strText)
        t = kStars;
    // Minimum slots start at the top code 511, as ComputeStats also resets them.
    for (int s = 0; s < kSources; ++s)
        for (int k = 0; k < 5; ++k)
            m_min[s][k] = 511;
}

void CMeasure::SetSource(short source) {
    if (ValidSource(source))
        m_nSource = source;
}

void CMeasure::DropOldest() {
    // Only source and type move down; the last entry keeps its contents until AddMeasurement
    // overwrites it.
    for (int i = 0; i + 1 < kMaxEntries; ++i) {
        m_entries[i].source = m_entries[i + 1].source;
        m_entries[i].type = m_entries[i + 1].type;
    }
}

void CMeasure::AddMeasurement(short type) {
    if (m_nCount >= kMaxEntries) {
        DropOldest();
        m_nCount = kMaxEntries;
    } else {
        // A negative count restarts at one entry; when the list is full it shifts, and the new
        // entry takes the last slot.
        m_nCount = static_cast<short>(m_nCount < 0 ? 1 : m_nCount + 1);
    }
    Entry& e = m_entries[m_nCount - 1];
    e.used = 1;
    e.source = m_nSource;
    e.type = type;
}

void CMeasure::ClearAll() {
    for (int i = 0; i < kMaxEntries; ++i) {
        m_entries[i] = Entry{};
        m_strText[i] = kStars;
    }
    m_nCount = 0;
}

// Unlike ClearAll, this also resets the source and the countdown, and each text gets a placeholder
// without a source.
void CMeasure::SetDefaults() {
    m_nSource = 0;
    m_nCount = 0;
    m_nCountdown = 0;
    for (int i = 0; i < kMaxEntries; ++i) {
        m_entries[i] = Entry{};
        m_strText[i] = "CH?:*****";
    }
}

void CMeasure::SetCount(short count) {
    // A count above 8 from a file would run past the eight entries.
    m_nCount = count < 0 ? 0 : count > kMaxEntries ? kMaxEntries : count;
}

const CMeasure::Entry& CMeasure::GetEntry(int index) const {
    static const Entry kNone{};
    // An out-of-range index gets a shared empty entry instead of a reference into the array.
    return (index >= 0 && index < kMaxEntries) ? m_entries[index] : kNone;
}

void CMeasure::SetEntry(int index, std::int32_t used, std::int16_t source, std::int16_t type) {
    if (index < 0 || index >= kMaxEntries)
        return;
    m_entries[index].used = used;
    m_entries[index].source = source;
    m_entries[index].type = type;
}

const CString& CMeasure::GetText(int index) const {
    static const CString kEmpty;
    return (index >= 0 && index < kMaxEntries) ? m_strText[index] : kEmpty;
}

// Five slots per extreme and three edges per source; anything out of range reads 0.
short CMeasure::GetMax(short source, int slot) const {
    return (ValidSource(source) && slot >= 0 && slot < 5) ? m_max[source][slot] : 0;
}

short CMeasure::GetMin(short source, int slot) const {
    return (ValidSource(source) && slot >= 0 && slot < 5) ? m_min[source][slot] : 0;
}

short CMeasure::GetEdge(short source, int edge) const {
    return (ValidSource(source) && edge >= 0 && edge < 3) ? m_edges[source][edge] : 0;
}

bool CMeasure::TickUpdate(double secondsPerDiv, const CTrace* ch1, const CTrace* ch2, const CTrace* math) {
    // Runs only with at least one entry. After a measurement the next kUpdateEvery calls only
    // count down, so one call in kUpdateEvery + 1 measures and returns true.
    if (m_nCount <= 0)
        return false;
    if (m_nCountdown != 0) {
        --m_nCountdown;
        return false;
    }
    m_dSecondsPerDiv = secondsPerDiv;
    Update(ch1, ch2, math);
    m_nCountdown = kUpdateEvery;
    return true;
}

void CMeasure::Update(const CTrace* ch1, const CTrace* ch2, const CTrace* math) {
    const CTrace* traces[kSources] = {ch1, ch2, math};
    ComputeStats(ch1, ch2, math);
    // Edges are found only for traces that are on; an off source keeps the edges of an earlier
    // run.
    for (short s = 0; s < kSources; ++s)
        if (IsOn(traces[s]))
            FindEdges(s, traces[s]);
    // A count above the array size is capped here as well.
    const int count = m_nCount > kMaxEntries ? kMaxEntries : m_nCount;
    for (int i = 0; i < count; ++i) {
        if (!m_entries[i].used)
            continue;
        // A source outside 0..2 from a file would index the per-source slots out of bounds.
        if (!ValidSource(m_entries[i].source))
            continue;
        m_strText[i] = FormatMeasurement(i, traces[m_entries[i].source]);
    }
}

void CMeasure::ComputeStats(const CTrace* ch1, const CTrace* ch2, const CTrace* math) {
    const CTrace* traces[kSources] = {ch1, ch2, math};
    for (int s = 0; s < kSources; ++s) {
        for (int k = 0; k < 5; ++k) {
            m_max[s][k] = 0;
            m_min[s][k] = 511;
        }
        m_nSamples[s] = 0;
        if (!IsOn(traces[s]))
            continue;
        const SamplePoints pts = Points(traces[s]);
        for (int i = 0; i < CTrace::kScreenPoints; ++i) {
            const std::int16_t p = pts[i];
            // A gap holds no sample; as a value it would beat every maximum.
            if (IsGap(p))
                continue;
            ++m_nSamples[s];
            // Each point goes to the first maximum slot it exceeds, and only a point that exceeds
            // none is tried against the minimum slots. Any point above maximum slot 0 replaces it.
            bool placed = false;
            for (int k = 0; k < 5 && !placed; ++k) {
                if (p > m_max[s][k]) {
                    m_max[s][k] = p;
                    placed = true;
                }
            }
            for (int k = 0; k < 5 && !placed; ++k) {
                if (p < m_min[s][k]) {
                    m_min[s][k] = p;
                    placed = true;
                }
            }
        }
    }
}

void CMeasure::FindEdges(short source, const CTrace* trace) {
    if (!ValidSource(source))
        return;
    short* e = m_edges[source];
    e[0] = e[1] = e[2] = 0;
    if (trace == nullptr)
        return;
    const SamplePoints pts = Points(trace);
    // The level lies halfway between slot 4 of the maxima and slot 4 of the minima, with 6 codes
    // of hysteresis: with mid 300 a point must pass 306 to go high or drop below 294 to go low.
    const int mid = (m_max[source][4] + m_min[source][4]) / 2;
    int state = (!IsGap(pts[0]) && pts[0] > mid) ? 1 : 0;
    int found = 0;
    short edges[3] = {0, 0, 0};
    for (int i = 1; i < CTrace::kScreenPoints && found < 3; ++i) {
        const int p = pts[i];
        if (IsGap(pts[i]))
            continue;
        int next = state;
        if (p > mid + 6)
            next = 1;
        else if (p < mid - 6)
            next = 0;
        if (next != state) {
            // Only a change in the wanted direction records an edge, but any change updates the
            // state. With fewer than three edges all stay 0, and later readings take e2 == 0 as no
            // period.
            const int wanted = (found == 1) ? 0 : 1; // rising, falling, rising
            if (next == wanted)
                edges[found++] = static_cast<short>(i);
            state = next;
        }
    }
    if (found == 3) {
        e[0] = edges[0];
        e[1] = edges[1];
        e[2] = edges[2];
    }
}

namespace {

// Level crossing shared by rise and fall time: starting against `first`, the first change of the
// level state to `towards` gives the start; the level becomes `second`, the state is taken afresh
// at that point, and the next change to `towards` gives the end.
bool FindTransition(const SamplePoints& pts, int first, int second, int towards, int* start, int* end) {
    // A point exactly on the level keeps the previous state.
    auto stateAt = [](int p, int level, int keep) { return p > level ? 1 : p < level ? 0 : keep; };
    int level = first;
    int state = IsGap(pts[0]) ? 0 : stateAt(pts[0], level, 0);
    int s = -1;
    for (int i = 1; i < CTrace::kScreenPoints; ++i) {
        if (IsGap(pts[i]))
            continue;
        const int next = stateAt(pts[i], level, state);
        if (next != state && next == towards) {
            if (s < 0) {
                s = i;
                level = second;
                state = stateAt(pts[s], level, 0);
                continue;
            }
            *start = s;
            *end = i;
            return true;
        }
        state = next;
    }
    return false;
}

} // namespace

bool CMeasure::FindRiseTime(short source, const CTrace* trace, double* seconds) const {
    if (!ValidSource(source) || trace == nullptr)
        return false;
    const int top = m_max[source][4], base = m_min[source][4];
    // Example for a rise with base 100 and top 300: low is 120 and high is 280. The first move
    // above 120 marks the start, and the next move above 280 after it marks the end.
    const int low = TruncSat<int>(base + (top - base) * 0.1);
    const int high = TruncSat<int>(base + (top - base) * 0.9);
    int s = 0, i = 0;
    if (!FindTransition(Points(trace), low, high, 1, &s, &i))
        return false;
    // Example: 25 points at 1 us/div give 25 x 0.02 x 1 us = 0.5 us.
    if (seconds)
        *seconds = (i - s) * kPointDivs * m_dSecondsPerDiv;
    return true;
}

bool CMeasure::FindFallTime(short source, const CTrace* trace, double* seconds) const {
    if (!ValidSource(source) || trace == nullptr)
        return false;
    const int top = m_max[source][4], base = m_min[source][4];
    const int low = TruncSat<int>(base + (top - base) * 0.1);
    const int high = TruncSat<int>(base + (top - base) * 0.9);
    int s = 0, i = 0;
    // A fall mirrors the rise: first the 90% level, then the 10% level, both crossed downward.
    if (!FindTransition(Points(trace), high, low, 0, &s, &i))
        return false;
    if (seconds)
        *seconds = (i - s) * kPointDivs * m_dSecondsPerDiv;
    return true;
}

CString CMeasure::FormatMeasurement(int index, const CTrace* trace) const {
    if (index < 0 || index >= kMaxEntries)
        return CString();
    const Entry& e = m_entries[index];
    if (e.type < 0 || e.type >= kTypes || !ValidSource(e.source))
        return CString();
    CString text = kPrefixes[e.source];
    text += kLabels[e.type];
    // A trace made only of gaps has no level to measure; its empty slots would read as values.
    if (!IsOn(trace) || m_nSamples[e.source] == 0)
        text += kStars;
    else
        text += ValueText(e.type, e.source, trace);
    return text;
}

CString CMeasure::ValueText(short type, short source, const CTrace* trace) const {
    const SamplePoints pts = Points(trace);
    // Every volt reading is v times a code difference, mostly from the zero line z. Types index
    // kLabels, so 0 is Vpp, 9 is Vrms and 12 is Period.
    const double v = kv::scale::CodesToVolts(1.0, trace->GetVoltsPerDiv()); // volts per code
    const double z = ZeroLine(trace);
    const double max0 = m_max[source][0], min0 = m_min[source][0];
    const double top = m_max[source][4], base = m_min[source][4];
    const int e0 = m_edges[source][0], e1 = m_edges[source][1], e2 = m_edges[source][2];
    const double T = m_dSecondsPerDiv;
    CString s;

    switch (type) {
    case 0:
        // Vpp, Vmax and Vmin use slot 0 of the extremes; amplitude, top, mid and base use slot 4.
        return FormatVolts(static_cast<float>(v * (max0 - min0)));
    case 1:
        return FormatVolts(static_cast<float>(v * (max0 - z)));
    case 2:
        return FormatVolts(static_cast<float>(v * (min0 - z)));
    case 3:
        return FormatVolts(static_cast<float>(v * (top - base)));
    case 4:
        return FormatVolts(static_cast<float>(v * (top - z)));
    case 5:
        return FormatVolts(static_cast<float>(v * (base + (top - base) * 0.5 - z)));
    case 6:
        return FormatVolts(static_cast<float>(v * (base - z)));
    case 7: {
        const double mean = GetMeanPoint(trace);
        return FormatVolts(static_cast<float>(v * (mean - z)));
    }
    case 8: {
        // The cycle mean runs from the first to the third edge, one full period.
        if (e2 == 0)
            return kStars;
        double sum = 0.0;
        int n = 0;
        for (int i = e0; i <= e2 && i < CTrace::kScreenPoints; ++i) {
            if (IsGap(pts[i]))
                continue;
            sum += pts[i];
            ++n;
        }
        if (n == 0)
            return kStars;
        return FormatVolts(static_cast<float>(v * (sum / n - z)));
    }
    case 9: {
        double sum = 0.0;
        int n = 0;
        for (int i = 0; i < CTrace::kScreenPoints; ++i) {
            if (IsGap(pts[i]))
                continue;
            const double u = v * (pts[i] - z);
            sum += u * u;
            ++n;
        }
        if (n == 0)
            return kStars;
        // Rms is taken about the zero line over all sample points, not about the mean.
        return FormatVolts(static_cast<float>(std::sqrt(sum * (1.0 / n))));
    }
    case 10:
        if (top == base)
            return kStars;
        // Overshoots are the distance between slot 0 and slot 4 as a percentage of the amplitude;
        // equal top and base would divide by zero.
        s.Format("%.1f%%", (base - min0) / (top - base) * 100.0);
        return s;
    case 11:
        if (top == base)
            return kStars;
        s.Format("%.1f%%", (max0 - top) / (top - base) * 100.0);
        return s;
    case 12:
        if (e2 == 0)
            return kStars;
        // Example: edges at 10 and 110 span 100 points, which is 2 divisions, so at 1 ms/div the
        // period is 2 ms and the frequency 500 Hz.
        return FormatSeconds((e2 - e0) * kPointDivs * T);
    case 13:
        if (e2 == 0)
            return kStars;
        return FormatHertz(1.0 / ((e2 - e0) * kPointDivs * T));
    case 14:
    case 15: {
        double t = 0.0;
        const bool ok = type == 14 ? FindRiseTime(source, trace, &t) : FindFallTime(source, trace, &t);
        return ok ? FormatSeconds(t) : CString(kStars);
    }
    case 16:
        if (e1 == e0 || e2 == e0)
            return kStars;
        // Positive duty is the high part, first to second edge, over the period: edges 10, 40 and
        // 110 give 30%.
        s.Format("%.1f%%", static_cast<double>(e1 - e0) / (e2 - e0) * 100.0);
        return s;
    case 17:
        if (e2 == e1 || e2 == e0)
            return kStars;
        s.Format("%.1f%%", static_cast<double>(e2 - e1) / (e2 - e0) * 100.0);
        return s;
    case 18:
    case 19: {
        // Example: edges 10, 40 and 110 at 1 ms/div give a +Width of 0.6 ms and a -Width of 1.4
        // ms.
        const double w = (type == 18 ? e1 - e0 : e2 - e1) * kPointDivs * T;
        if (w == 0.0)
            return kStars;
        return FormatSeconds(w);
    }
    default:
        return CString();
    }
}

double CMeasure::GetMidLevel(short source) const {
    // Only CH1 and CH2 are served; math reads 0. The midpoint of the slot 0 extremes is measured
    // from code 511, so extremes 100 and 300 give 311.
    if (source != 0 && source != 1)
        return 0.0;
    return 511.0 - ((m_max[source][0] - m_min[source][0]) * 0.5 + m_min[source][0]);
}

short CMeasure::GetPeakToPeakPoints(short source) const {
    if (source != 0 && source != 1)
        return 0;
    // Auto-setup's amplitude check compares this span against its limits.
    return static_cast<short>(m_max[source][0] - m_min[source][0]);
}

double CMeasure::GetPeriodsOnScreen(short source) const {
    if (source != 0 && source != 1)
        return 0.0;
    const int span = m_edges[source][2] - m_edges[source][0];
    // No full period found: a zero span would divide by zero.
    if (span <= 0)
        return 0.0;
    // e0 and e2 are consecutive rising edges, so the span is one period in points: a span of 100
    // gives 5 periods on the 500 points.
    return 500.0 / span;
}

// Returns 0 for a null trace or for one made only of gaps.
double CMeasure::GetMeanPoint(const CTrace* trace) {
    if (trace == nullptr)
        return 0.0;
    const SamplePoints pts = Points(trace);
    double sum = 0.0;
    int n = 0;
    for (int i = 0; i < CTrace::kScreenPoints; ++i) {
        if (IsGap(pts[i]))
            continue;
        sum += pts[i];
        ++n;
    }
    // Gaps hold no sample; with none the mean is sum x 0.002 as usual.
    return n == 0 ? 0.0 : sum * (1.0 / n);
}
