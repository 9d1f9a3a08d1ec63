// The Pallik build's trace drawer. It draws all 500 points between the first and the last point
// with data, pins codes to the plot's edges and draws edge-pinned stretches in black; the
// standard drawer of the other builds stays available as dsoDisplayDatabackup.
#include <algorithm>
#include <cstdint>

#include "DisplayRecord.h"
#include "Drawing.h"
#include "Driver.h"
#include "Tessel.h"
#include "system/Narrow.h"

namespace kv::sdk {
namespace {

// Returns 1 after drawing and 0 when the DC, layout or record is null, when no trace colour can be
// found, or when a pen cannot be made. A nonzero mode draws joined segments over the span that has
// data; mode 0 plots one pixel for every point.
int PallikDrawTrace(HDC dc, const std::uint16_t* layout, std::uint16_t mode, const std::uint16_t* record,
                    std::uint16_t selector, std::uint16_t intensity, const std::uint16_t* colour) {
    COLORREF traceColour = 0;
    if (!dc || !layout || !record || !TraceColour(selector, intensity, colour, &traceColour))
        return 0;
    const Plot p = PlotOf(layout);
    const double plotWidth = p.PlotWidth();
    const double plotHeight = p.PlotHeight();

    // These defaults stay in force only when no point has data. Otherwise the span runs from the
    // first to the last point that is not kNoData, and any kNoData points inside that span are
    // still drawn.
    int first = 0, last = kDisplayPoints - 1;
    const std::uint16_t* begin = record;
    const std::uint16_t* end = record + kDisplayPoints;
    const auto firstData = std::find_if(begin, end, [](std::uint16_t v) { return v != kNoData; });
    if (firstData != end) {
        first = static_cast<int>(firstData - begin);
        for (int i = kDisplayPoints - 1; i >= 0; --i)
            if (record[i] != kNoData) {
                last = i;
                break;
            }
    }

    // Turns a code into a depth counted down from the top, clamped to 1..510 so that codes out of
    // range stick to an edge. For example, code 0 gives 511, clamped to 510 (bottom); code 600
    // gives -89, clamped to 1 (top).
    auto depth = [&](int i) { return std::clamp(511 - static_cast<int>(record[i]), 1, 510); };
    // Point 0 lands on p.left and point 499 on p.left + plotWidth.
    auto xOf = [&](int i) { return TruncSat<int>(p.left + i * plotWidth / 499.0); };
    // Depth 511 would be p.top + plotHeight. The clamped depths 1 and 510 fall just inside that
    // range.
    auto yOf = [&](int d) { return TruncSat<int>(p.top + d * plotHeight / 511.0); };

    HPEN colourPen = Gdi().CreatePen(PS_SOLID, 1, traceColour);
    HPEN blackPen = Gdi().CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    // If either pen failed, both are released and nothing is drawn.
    if (!colourPen || !blackPen) {
        Gdi().DeleteObject(colourPen);
        Gdi().DeleteObject(blackPen);
        return 0;
    }
    // The DC's own pen is kept so that it can be selected back before the pens made here are
    // deleted.
    HGDIOBJ previous = Gdi().SelectObject(dc, colourPen);
    if (mode != 0) {
        for (int s = first; s < last; ++s) {
            const int d0 = depth(s), d1 = depth(s + 1);
            // A segment turns black only when both of its ends sit on the same edge. A jump from
            // the top edge to the bottom edge stays in the trace colour.
            const bool pinned = (d0 == 1 && d1 == 1) || (d0 == 510 && d1 == 510);
            Gdi().SelectObject(dc, pinned ? blackPen : colourPen);
            Gdi().MoveToEx(dc, xOf(s), yOf(d0), nullptr);
            Gdi().LineTo(dc, xOf(s + 1), yOf(d1));
        }
    } else {
        // Dot mode ignores first and last and plots every index.
        for (int i = 0; i < kDisplayPoints; ++i) {
            const int d = depth(i);
            Gdi().SetPixel(dc, xOf(i), yOf(d), (d == 1 || d == 510) ? RGB(0, 0, 0) : traceColour);
        }
    }
    // The original pen goes back in first, so neither pen is still selected when it is deleted.
    Gdi().SelectObject(dc, previous);
    Gdi().DeleteObject(colourPen);
    Gdi().DeleteObject(blackPen);
    return 1;
}

} // namespace
} // namespace kv::sdk

using namespace kv::sdk;

TESSEL_API int dsoDisplayData(HDC dc, const uint16_t* layout, uint16_t mode, const uint16_t* record,
                              uint16_t colourSelector, uint16_t intensity, const uint16_t* colour) {
    // Calls the Pallik drawer through Guarded, with 0 as the first argument, which matches the
    // drawer's own failure result.
    return Guarded(
        0, [&] { return PallikDrawTrace(dc, layout, mode, record, colourSelector, intensity, colour); });
}

TESSEL_API int dsoDisplayDatabackup(HDC dc, const uint16_t* layout, uint16_t mode, const uint16_t* record,
                                    uint16_t colourSelector, uint16_t intensity, const uint16_t* colour) {
    // Same arguments as the exported dsoDisplayData, but they are passed to the standard drawer.
    return Guarded(
        0, [&] { return DrawTraceStandard(dc, layout, mode, record, colourSelector, intensity, colour); });
}
