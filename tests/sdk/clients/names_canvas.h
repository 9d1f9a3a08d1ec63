/*
 * A memory context of the drawing library with a bitmap selected, for a client whose own names
 * (SelectObject, DeleteObject, ...) hide the drawing library's: the canvas reaches those through
 * the drawing library's handle, and the client's code sees only the context.
 */
#ifndef NAMES_CANVAS_H
#define NAMES_CANVAS_H

#include <stdint.h>

#include "Tessel.h"

typedef struct NamesCanvas NamesCanvas;

/* A canvas of width x height black pixels; NULL when the drawing library gives none. */
NamesCanvas* canvas_open(int width, int height);
HDC canvas_dc(const NamesCanvas* canvas);
/* The pixel's colour as 0xRRGGBB; 0xFFFFFFFF outside the canvas. */
uint32_t canvas_pixel(const NamesCanvas* canvas, int x, int y);
/* Appends the canvas's pixels (top-down rows of 32-bit words) to the file; 1 when written. */
int canvas_append(const NamesCanvas* canvas, const char* path);
void canvas_close(NamesCanvas* canvas);

#endif /* NAMES_CANVAS_H */
