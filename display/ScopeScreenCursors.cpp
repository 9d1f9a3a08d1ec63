// The measuring cursor pair of the screen panel: its drawing in the four cursor modes and the
// time, frequency and voltage readouts that the main frame shows in its status bar.
#include "ScopeScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "PenScope.h"
#include "ScreenPixel.h"
#include "engine/FftData.h"
#include "engine/KelvaneDoc.h"
#include "engine/SettingsCodes.h"

namespace {

using kv::PenScope;
using kv::ToPixel;

constexpr int kModeCross = 1;
constexpr int kModeTrace = 2;
constexpr int kModeVertical = 3;
constexpr int kModeHorizontal = 4;

// Formats one double with a printf-style pattern through CString::Format, so each readout below is
// a single call.
CString Formatted(const char* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

// Whether f, counted in `unit` and rounded to the readout's three decimals, reaches 1000: from
// there on it reads in the next larger unit. The reciprocal of a time span can land a rounding
// step below a switch (1 / 1 ns is 999999999.9999999 Hz), which must still read "1.000 GHz".
bool ReachesThousand(double f, double unit) {
    return std::round(f / unit * 1000.0) >= 1e6;
}

// Frequency in the unit that suits it.
CString FrequencyText(double f) {
    // The units are tested from the largest down and the first match wins, so 0 (a zero time span)
    // reads "Freq = 0.000 Hz". Example: 100000 Hz misses the MHz test (round(100000 / 1000 * 1000)
    // = 100000 < 1e6) but passes the KHz one, giving "Freq = 100.000 KHz".
    if (ReachesThousand(f, 1e6))
        return Formatted("Freq = %.3f GHz", f * 1e-9);
    if (ReachesThousand(f, 1000.0))
        return Formatted("Freq = %.3f MHz", f * 1e-6);
    if (ReachesThousand(f, 1.0))
        return Formatted("Freq = %.3f KHz", f * 0.001);
    return Formatted("Freq = %.3f Hz", f);
}

// A voltage difference or level: micro-, milli-, plain volts, and kilovolts for 1000 and more
// and for nothing at all.
CString VoltRangeText(double v) {
    // The unit is chosen on the magnitude, but the sign is kept in the number: -0.0025 reads "Volt
    // = -2.500 mV".
    const double a = std::fabs(v);
    if (a > 0.0 && a < 0.001)
        return Formatted("Volt = %.3f uV", v * 1e6);
    if (a >= 0.001 && a < 1.0)
        return Formatted("Volt = %.3f mV", v * 1000.0);
    if (a >= 1.0 && a < 1000.0)
        return Formatted("Volt = %.3f V", v);
    return Formatted("Volt = %.3f kV", v * 0.001);
}

// Expects lo <= hi; when lo > hi (a plot narrower than two pixels) it returns lo for every v.
int ClampInt(int v, int lo, int hi) {
    return std::max(lo, std::min(v, hi));
}

// GDI's LineTo leaves out the end pixel, so a line drawn to R stops at R - 1.
void Line(CDC* pDC, int x0, int y0, int x1, int y1) {
    pDC->MoveTo(x0, y0);
    pDC->LineTo(x1, y1);
}

} // namespace

// Clearing the pair flag makes DrawCursors draw nothing after a mode change until the pair is set
// again.
void CScopeScreen::SetCursorMode(std::int16_t mode) {
    m_nCursorMode = mode;
    m_bCursorPair = 0;
    Invalidate();
}

// Sources 0, 1 and 2 map to CH1, CH2 and MATH. Any other value, or a trace that is off, gives
// null, and the readouts then fall back to 0.
const CTrace* CScopeScreen::CursorSourceTrace() const {
    if (!m_pDoc)
        return nullptr;
    const CTrace* trace = nullptr;
    switch (m_nCursorSource) {
    case 0:
        trace = &m_pDoc->m_ch1;
        break;
    case 1:
        trace = &m_pDoc->m_ch2;
        break;
    case 2:
        trace = &m_pDoc->m_math;
        break;
    default:
        return nullptr;
    }
    return trace->IsOn() ? trace : nullptr;
}

// Only cursor B is mapped. Its distance from the plot's left edge is scaled to 0..500 screen
// points. Example: left 100, width 500, x = 350 gives 250 / 500 * 500 = 250. The distance is taken
// with fabs, so a point left of the plot mirrors onto the trace.
int CScopeScreen::CursorTraceIndex() const {
    const double W = static_cast<double>(m_rcPlot.right) - m_rcPlot.left;
    if (W <= 0.0)
        return -1;
    const int u = ToPixel(std::fabs(static_cast<double>(m_ptCursorB.x) - m_rcPlot.left) / W * 500.0);
    if (u < 0 || u > 500)
        return -1;
    // The right edge itself shows the last point.
    return std::min(u, CTrace::kScreenPoints - 1);
}

// Maps cursor B onto the m bins shown after zoom. Example: 1024 bins at zoom 4 give m = 256; with
// a 512-pixel plot, x = 128 pixels from the left gives k = 256 * 128 / 512 = 64.
int CScopeScreen::CursorFftIndex() const {
    if (!m_pDoc)
        return 0;
    const CFftData& fft = m_pDoc->m_fft;
    // Bounding the bin count and flooring the zoom at 1 keep m at least 1, so there is no division
    // by zero and no index past kFftMaxBins.
    const int bins = std::clamp<int>(fft.m_nBins, 1, kFftMaxBins);
    const int zoom = std::max<int>(fft.m_nZoom, 1);
    const int m = std::max(bins / zoom, 1);
    const double W = static_cast<double>(m_rcPlot.right) - m_rcPlot.left;
    if (W <= 0.0)
        return 0;
    // Points stored before the plot shrank can lie far right of it; the index would then read
    // past the spectrum and the frequency axis.
    const double k = m * std::fabs(static_cast<double>(m_ptCursorB.x) - m_rcPlot.left) / W;
    return ClampInt(ToPixel(k), 0, m - 1);
}

void CScopeScreen::DrawCursors(CDC* pDC) {
    // Does nothing until a cursor pair exists. The clamped points are written back to the members,
    // so readouts taken after a paint see the limited positions.
    if (!Usable(pDC) || !m_bCursorPair)
        return;
    const int L = m_rcPlot.left;
    const int T = m_rcPlot.top;
    const int R = m_rcPlot.right;
    const int B = m_rcPlot.bottom;
    // Points dragged outside the plot are drawn at its inner edge, and kept there.
    auto limitX = [&](int x) { return ClampInt(x, L + 1, R - 1); };
    auto limitY = [&](int y) { return ClampInt(y, T + 1, B - 1); };
    m_ptCursorA = CPoint(limitX(m_ptCursorA.x), limitY(m_ptCursorA.y));
    m_ptCursorB = CPoint(limitX(m_ptCursorB.x), limitY(m_ptCursorB.y));

    // With a transparent background, the gaps of the dotted pen leave the plot showing instead of
    // being filled with the background colour.
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const bool horizontal = m_nCursorMode == kModeCross || m_nCursorMode == kModeHorizontal;
    const bool vertical = m_nCursorMode == kModeCross || m_nCursorMode == kModeVertical;
    if (horizontal || vertical) {
        {
            PenScope pen(pDC, kCursorColor, PS_DOT);
            if (horizontal)
                Line(pDC, L + 1, m_ptCursorB.y, R, m_ptCursorB.y);
            if (vertical)
                Line(pDC, m_ptCursorB.x, T + 1, m_ptCursorB.x, B);
        }
        PenScope pen(pDC, kCursorColor);
        if (horizontal)
            Line(pDC, L + 1, m_ptCursorA.y, R, m_ptCursorA.y);
        if (vertical)
            Line(pDC, m_ptCursorA.x, T + 1, m_ptCursorA.x, B);
    } else if (m_nCursorMode == kModeTrace && m_pDoc) {
        const double W = static_cast<double>(R) - L;
        const double H = static_cast<double>(B) - T;
        bool draw = true;
        int x = 0;
        int y = T;
        const CFftData& fft = m_pDoc->m_fft;
        if (m_nCursorSource == kCursorSourceFft && fft.m_bFftOn) {
            const int k = CursorFftIndex();
            // Recomputes the same visible bin count as CursorFftIndex, so x lands on bin k's
            // column.
            const int m =
                std::max(std::clamp<int>(fft.m_nBins, 1, kFftMaxBins) / std::max<int>(fft.m_nZoom, 1), 1);
            const double S = fft.m_dVerticalScale;
            // Eight divisions of S each span the height, with the base one division above the
            // bottom (linear) or below the top (dB). Example: H = 400, S = 10, level 20 on linear
            // gives y = B - 50 - 5 * 20 = B - 150.
            const double y0 = fft.m_nScale == kFftScaleLinear ? B - H / 8.0 : T + H / 8.0;
            x = ToPixel(W / m * k + L);
            y = ToPixel(y0 - H / (S * 8.0) * fft.m_spectrum[static_cast<size_t>(k)]);
        } else {
            const int u = CursorTraceIndex();
            draw = u >= 0;
            if (draw) {
                // The factor 0.002 is 1/500, one screen point's share of the width. Without a
                // source trace, y stays at T and is then clamped to T + 1.
                x = ToPixel(W * 0.002 * u + L);
                if (const CTrace* trace = CursorSourceTrace())
                    y = ToPixel((511.0 - trace->GetScreenTrace()[u]) * H / 511.0 + T);
            }
        }
        if (draw) {
            x = limitX(x);
            y = limitY(y);
            PenScope pen(pDC, kCursorColor);
            // Draws a 21-pixel tick, a full-height line and a black box around the point.
            // Rectangle leaves out its right and bottom edges, so x - 4 .. x + 5 covers nine
            // pixels.
            Line(pDC, limitX(x - 10), y, limitX(x + 10), y);
            Line(pDC, x, T + 1, x, B - 1);
            CBrush black(RGB(0, 0, 0));
            CBrush* pOldBrush = pDC->SelectObject(&black);
            pDC->Rectangle(limitX(x - 4), limitY(y - 4), limitX(x + 5), limitY(y + 5));
            // The previous brush is put back only if the selection returned one.
            if (pOldBrush)
                pDC->SelectObject(pOldBrush);
        }
    }
    pDC->SetBkMode(oldMode);
}

// --- Readouts -----------------------------------------------------------------------------------------

double CScopeScreen::CursorDeltaTime() const {
    if (!m_pDoc)
        return 0.0;
    // The readout takes ten divisions across width - 1 pixels.
    const double span = static_cast<double>(m_rcPlot.right) - m_rcPlot.left - 1.0;
    // A plot one pixel wide (or less) has no time scale.
    if (span <= 0.0)
        return 0.0;
    // Example: 10 us/div, span 500, cursors 50 pixels apart give 1e-5 * 10 / 500 * 50 = 1e-5 s.
    return m_pDoc->m_settings.GetSecondsPerDiv() * 10.0 / span *
           std::fabs(static_cast<double>(m_ptCursorB.x) - m_ptCursorA.x);
}

CString CScopeScreen::FormatCursorTime() const {
    const double dt = CursorDeltaTime();
    if (dt == 0.0)
        return Formatted("Time = %.3f S", 0.0);
    // Example: 1e-5 s is not below 1e-6 but is below 0.001, so it reads "Time = 10.000 uS".
    if (dt < 1e-6)
        return Formatted("Time = %.3f nS", dt * 1e9);
    if (dt < 0.001)
        return Formatted("Time = %.3f uS", dt * 1e6);
    if (dt < 1.0)
        return Formatted("Time = %.3f mS", dt * 1000.0);
    return Formatted("Time = %.3f S", dt);
}

CString CScopeScreen::FormatCursorFreq() const {
    const double dt = CursorDeltaTime();
    // A zero span reads 0 Hz instead of dividing by zero.
    return FrequencyText(dt == 0.0 ? 0.0 : 1.0 / dt);
}

CString CScopeScreen::FormatCursorVolt() const {
    double dv = 0.0;
    const double H = static_cast<double>(m_rcPlot.bottom) - m_rcPlot.top;
    if (const CTrace* trace = CursorSourceTrace(); trace && H > 0.0)
        dv = (static_cast<double>(m_ptCursorB.y) - m_ptCursorA.y) * trace->GetVoltsPerDiv() * 8.0 / H;
    return VoltRangeText(dv);
}

CString CScopeScreen::FormatVoltAtCursor() const {
    const int u = CursorTraceIndex();
    if (u < 0)
        return Formatted("Volt = %.3f V", 0.0);
    double v = 0.0;
    if (const CTrace* trace = CursorSourceTrace())
        v = trace->RawToVolts(trace->GetScreenTrace()[u]);
    // Unlike VoltRangeText, negative values skip the uV and mV branches: -0.002 reads "Volt =
    // -0.002 V".
    if (v > 0.0 && v < 0.001)
        return Formatted("Volt = %.3f uV", v * 1e6);
    if (v >= 0.001 && v < 1.0)
        return Formatted("Volt = %.3f mV", v * 1000.0);
    return Formatted("Volt = %.3f V", v);
}

CString CScopeScreen::FormatFftCursorFreq() const {
    if (!m_pDoc)
        return FrequencyText(0.0);
    // Reads the frequency stored for the bin under cursor B.
    return FrequencyText(
        static_cast<double>(m_pDoc->m_fft.m_frequency[static_cast<size_t>(CursorFftIndex())]));
}

CString CScopeScreen::FormatFftCursorLevel() const {
    if (!m_pDoc)
        return VoltRangeText(0.0);
    const CFftData& fft = m_pDoc->m_fft;
    const double level = fft.m_spectrum[static_cast<size_t>(CursorFftIndex())];
    // Any scale other than linear reads in decibels through FormatDecibels.
    if (fft.m_nScale != kFftScaleLinear)
        return FormatDecibels(level, 2, " dB");
    // Linear scale: like a voltage difference, except that a negative level also reads in kV.
    if (level > 0.0 && level < 1000.0)
        return VoltRangeText(level);
    // Zero, negative, and 1000 or more all reach this branch.
    return Formatted("Volt = %.3f kV", level * 0.001);
}

void CScopeScreen::GetReadoutPanes(CString& pane1, CString& pane2, CString& pane3) const {
    pane1 = CString();
    pane2 = CString();
    pane3 = CString();
    // The FFT source overrides the cursor mode. It fills pane 1 with the frequency and pane 3 with
    // the level, and leaves pane 2 empty.
    if (m_nCursorSource == kCursorSourceFft) {
        pane1 = FormatFftCursorFreq();
        pane3 = FormatFftCursorLevel();
        return;
    }
    // Cross fills all three panes, vertical fills only time and frequency, horizontal fills only
    // the voltage difference, and trace fills only the level at cursor B. Any other mode leaves
    // all three panes empty.
    switch (m_nCursorMode) {
    case kModeCross:
        pane1 = FormatCursorFreq();
        pane2 = FormatCursorTime();
        pane3 = FormatCursorVolt();
        break;
    case kModeTrace:
        pane3 = FormatVoltAtCursor();
        break;
    case kModeVertical:
        pane1 = FormatCursorFreq();
        pane2 = FormatCursorTime();
        break;
    case kModeHorizontal:
        pane3 = FormatCursorVolt();
        break;
    default:
        break;
    }
}
