/*
 * A library that a client program loads, with functions of its own under names that the drawing
 * library and the oscilloscope library also use, each with another meaning and signature. Every
 * call is counted: nothing but the client may call them.
 */
#include <math.h>
#include <string.h>

static int g_calls = 0;

int names_library_calls(void) {
    return g_calls;
}

/* Width of a text in a fixed-pitch terminal font. */
int ExtTextOut(const char* text, int pitch) {
    ++g_calls;
    return (int)strlen(text) * pitch;
}

/* Index of a font in the program's own font list. */
int CreateFontIndirect(const char* face) {
    ++g_calls;
    return face[0] == 'A' ? 1 : 0;
}

/* Fills a ring buffer of n slots with a value; returns the slots filled. */
int FillRgn(int* slots, int n, int value) {
    int i;
    ++g_calls;
    for (i = 0; i < n; ++i)
        slots[i] = value;
    return n;
}

/* Area of an ellipse from its half-axes. */
double Ellipse(double a, double b) {
    ++g_calls;
    return 3.14159265358979 * a * b;
}

/* Amplitude of a test tone named by its unit ("V" or "mV"). */
double dsoMeasureAmplitude(const char* unit) {
    ++g_calls;
    return strcmp(unit, "mV") == 0 ? 1000.0 : 1.0;
}
