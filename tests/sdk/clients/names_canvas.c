/*
 * The canvas of names_canvas.h. This file includes the drawing library's header; the program it
 * is part of may define SelectObject and DeleteObject with meanings of its own, so those two are
 * looked up in the drawing library itself (dlsym on its handle), while the names the program
 * leaves alone are called directly.
 */
#define _DEFAULT_SOURCE
#include "names_canvas.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kvgdi.h"

struct NamesCanvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    int width, height;
};

typedef HGDIOBJ (*SelectFunction)(HDC, HGDIOBJ);
typedef BOOL (*DeleteFunction)(HGDIOBJ);

static void* gdi_function(const char* name) {
    void* library = dlopen("libkvgdi.so", RTLD_NOW | RTLD_NOLOAD);
    return library ? dlsym(library, name) : NULL;
}

static SelectFunction gdi_select(void) {
    SelectFunction f = NULL;
    void* found = gdi_function("SelectObject");
    memcpy(&f, &found, sizeof f);
    return f;
}

static DeleteFunction gdi_delete(void) {
    DeleteFunction f = NULL;
    void* found = gdi_function("DeleteObject");
    memcpy(&f, &found, sizeof f);
    return f;
}

NamesCanvas* canvas_open(int width, int height) {
    NamesCanvas* canvas = (NamesCanvas*)calloc(1, sizeof *canvas);
    SelectFunction select = gdi_select();
    if (!canvas || !select)
        return NULL;
    canvas->width = width;
    canvas->height = height;
    canvas->dc = CreateCompatibleDC(NULL);
    canvas->bitmap = canvas->dc ? CreateCompatibleBitmap(canvas->dc, width, height) : NULL;
    if (!canvas->bitmap)
        return NULL;
    canvas->previous = select(canvas->dc, canvas->bitmap);
    return canvas;
}

HDC canvas_dc(const NamesCanvas* canvas) {
    return canvas->dc;
}

uint32_t canvas_pixel(const NamesCanvas* canvas, int x, int y) {
    const COLORREF c = GetPixel(canvas->dc, x, y);
    if (c == CLR_INVALID)
        return 0xFFFFFFFFu;
    return (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | (uint32_t)GetBValue(c);
}

int canvas_append(const NamesCanvas* canvas, const char* path) {
    const long bytes = 4L * canvas->width * canvas->height;
    unsigned char* pixels = (unsigned char*)malloc((size_t)bytes);
    FILE* file = fopen(path, "ab");
    int written = 0;
    if (pixels && file && GetBitmapBits(canvas->bitmap, bytes, pixels) == bytes)
        written = fwrite(pixels, 1, (size_t)bytes, file) == (size_t)bytes;
    if (file && fclose(file) != 0)
        written = 0;
    free(pixels);
    return written;
}

void canvas_close(NamesCanvas* canvas) {
    SelectFunction select = gdi_select();
    DeleteFunction remove = gdi_delete();
    if (select && remove) {
        select(canvas->dc, canvas->previous);
        remove(canvas->bitmap);
    }
    DeleteDC(canvas->dc);
    free(canvas);
}
