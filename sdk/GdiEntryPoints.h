#pragma once
// The drawing library's functions as the SDK calls them: through one table whose entries are
// bound inside the library, never through the process-wide names. A client program, or another
// library it loads, may define a LineTo, SelectObject or Rectangle of its own with any meaning;
// called by name, the dynamic linker would hand the SDK that one instead of the drawing library's.
#include "gdi/gdi.h"

namespace kv::sdk {

// Every drawing function the SDK uses; each one's type is the one kvgdi.h declares.
#define KV_SDK_GDI_FUNCTIONS(X)                                                                              \
    X(AbortDoc)                                                                                              \
    X(Arc)                                                                                                   \
    X(Chord)                                                                                                 \
    X(CreateCompatibleBitmap)                                                                                \
    X(CreateCompatibleDC)                                                                                    \
    X(CreateFont)                                                                                            \
    X(CreatePen)                                                                                             \
    X(CreatePolygonRgn)                                                                                      \
    X(CreateSolidBrush)                                                                                      \
    X(DeleteDC)                                                                                              \
    X(DeleteObject)                                                                                          \
    X(Ellipse)                                                                                               \
    X(EndDoc)                                                                                                \
    X(EndPage)                                                                                               \
    X(FillRgn)                                                                                               \
    X(GetDeviceCaps)                                                                                         \
    X(GetTextExtentPoint32)                                                                                  \
    X(KvCreatePdfDC)                                                                                         \
    X(KvSaveBitmapPng)                                                                                       \
    X(LineTo)                                                                                                \
    X(MoveToEx)                                                                                              \
    X(Pie)                                                                                                   \
    X(Rectangle)                                                                                             \
    X(SelectObject)                                                                                          \
    X(SetPixel)                                                                                              \
    X(StartDoc)                                                                                              \
    X(StartPage)                                                                                             \
    X(StretchBlt)                                                                                            \
    X(TextOut)

struct GdiEntryPoints {
#define KV_SDK_GDI_ENTRY(name) decltype(&::name) name;
    KV_SDK_GDI_FUNCTIONS(KV_SDK_GDI_ENTRY)
#undef KV_SDK_GDI_ENTRY
};

// The table, filled on first use. In the shared SDK libraries every entry is looked up in the
// drawing library (libkvgdi.so) itself; in the static libraries that the tests link, the entries
// are the functions linked in beside them.
const GdiEntryPoints& Gdi();

} // namespace kv::sdk
