/*
 * A C client that prints a report page and draws into a memory context. Built with
 * CLIENT_OWN_NAMES it also defines functions of its own under names the drawing library has
 * (LineTo, Rectangle, TextOut, SelectObject, CreatePen, MoveToEx, DeleteObject), with other
 * meanings and signatures, exports them, and loads a library that defines more (names_library.c).
 * Whatever it defines, the oscilloscope library must draw, print and return exactly what it does
 * for the same client without them: the program writes its picture, its printed page and the
 * library's results into the folder argv[1], where the test compares the two builds' files.
 * Every call of the client's own functions is counted, and only the client may make them.
 */
#define _DEFAULT_SOURCE
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "Tessel.h"
#include "client_check.h"
#include "names_canvas.h"

#if defined(CLIENT_OWN_NAMES)
static int g_ownCalls = 0;

/* Appends a line of text at a column and row of the client's text screen; its length. */
int LineTo(const char* text, int column, int row) {
    ++g_ownCalls;
    (void)column;
    (void)row;
    return (int)strlen(text);
}
/* Area of a width x height rectangle. */
long Rectangle(int width, int height) {
    ++g_ownCalls;
    return (long)width * height;
}
/* Writes a text to the client's log. */
void TextOut(const char* text) {
    ++g_ownCalls;
    if (text[0] == '!')
        fputs(text, stderr);
}
/* Picks entry `index` of the client's own object list. */
int SelectObject(int index) {
    ++g_ownCalls;
    return index + 1;
}
/* Makes a "pen" of the client's plotter: the pen number for a colour name. */
int CreatePen(const char* colour) {
    ++g_ownCalls;
    return colour[0] == 'r' ? 2 : 1;
}
/* Moves the client's plotter head; the distance moved. */
double MoveToEx(double x, double y) {
    ++g_ownCalls;
    return sqrt(x * x + y * y);
}
/* Frees one of the client's objects. */
void DeleteObject(char* object) {
    ++g_ownCalls;
    object[0] = '\0';
}
int names_library_calls(void);
int ExtTextOut(const char* text, int pitch);
#endif

static char g_folder[512];

static const char* path_in(const char* name) {
    static char path[600];
    snprintf(path, sizeof path, "%s/%s", g_folder, name);
    return path;
}

/* The default printer: the PDF printer writing into the folder. */
static int set_up_printer(void) {
    char config[600], ini[700];
    FILE* file;
    snprintf(config, sizeof config, "%s/kelvane", g_folder);
    mkdir(config, 0700);
    snprintf(ini, sizeof ini, "%s/win.ini", config);
    file = fopen(ini, "w");
    if (!file)
        return 0;
    fprintf(file, "[windows]\ndevice=Report,PDF,%s\n", path_in("report.pdf"));
    if (fclose(file) != 0)
        return 0;
    return setenv("XDG_CONFIG_HOME", g_folder, 1) == 0;
}

/* A sine of 2.5 periods over the 500 points, and a square wave of 100-point period. */
static void make_records(uint16_t* sine, uint16_t* square) {
    int i;
    for (i = 0; i < 500; ++i) {
        sine[i] = (uint16_t)(256 + 150 * sin(2 * 3.14159265358979 * 2.5 * i / 500));
        square[i] = (uint16_t)((i / 50) % 2 ? 100 : 400);
    }
}

/* Everything the library draws on a context, panel and knob at once. */
static void draw_panel(HDC dc, const uint16_t* sine, const uint16_t* square, FILE* readings) {
    const uint16_t layout[7] = {500, 400, 20, 20, 20, 20, 0};
    const uint16_t colour[3] = {255, 255, 0};
    const int32_t fftLayout[13] = {500, 400, 20, 20, 20, 20, 0, 2, 0, 0, 0, 0, 0};
    const uint16_t knob[10] = {60, 60, 5, 0, 5, 0, 0, 1, 1, 0};
    int32_t spectrum[500];
    double sdSpectrum[500];
    uint16_t upper[500], lower[500];
    int i;
    for (i = 0; i < 500; ++i) {
        spectrum[i] = i % 50 == 10 ? 300 : 20;
        sdSpectrum[i] = i % 70 == 5 ? 400.0 : 30.0;
    }
    dsoMainPannelDrawGrid(dc, layout);
    sdMainPanelDrawGrid(dc, layout);
    fprintf(readings, "trace vectors %d\n", dsoDisplayData(dc, layout, 1, sine, 2, 255, NULL));
    fprintf(readings, "trace dots %d\n", dsoDisplayData(dc, layout, 0, square, 0, 200, colour));
    fprintf(readings, "sd trace %d\n", sdDisplayData(dc, layout, 1, square, colour));
    dsoDisplayDataXYMode(dc, layout, 1, sine, square);
    sdDisplayDataXYMode(dc, layout, 0, square, sine);
    fprintf(readings, "print grid %d\n", dsoPrintDrawGrid(dc, layout, 200, 300, 0, 50));
    dsoPrintBackColor(dc, layout, 2500, 3000, 7000, 5000);
    dsoFFTDrawGrid(dc, fftLayout);
    dsoFFTDisplayData(dc, fftLayout, spectrum);
    sdFFTDisplayData(dc, layout, sdSpectrum);
    dsoCalculatePassFailData(5, 20, upper, lower, sine);
    dsoDrawPassFailRgn(dc, layout, upper, lower, 5);
    dsoDrawKnob(dc, knob, 40);
}

/* Results of library functions that call other functions of the library. */
static void measure(const uint16_t* square, FILE* readings) {
    uint16_t top[5] = {0, 0, 0, 0, 0}, base[5] = {0, 0, 0, 0, 0}, out[4] = {0, 0, 0, 0},
             period[4] = {0, 0, 0, 0}, fall[3] = {0, 0, 0};
    double mean;
    int i;
    dsoMeasureFrequency(top, base, out, square);
    fprintf(readings, "frequency top %u base %u out %u %u %u\n", top[4], base[4], out[0], out[1], out[2]);
    CHECK(top[4] == 400 && base[4] == 100, "levels %u %u of the 100..400 square wave", top[4], base[4]);
    CHECK(out[1] - out[0] == 100, "period %d points, wanted 100", out[1] - out[0]);
    mean = dsoMeasureCycleMean(top, base, period, square);
    fprintf(readings, "cycle mean %.6f\n", mean);
    CHECK(fabs(mean - 250.0) < 1e-9, "cycle mean %.3f, wanted 250", mean);
    dsoMeasureFallTime(top, base, fall, square, 90, 10);
    fprintf(readings, "fall %u %u\n", fall[0], fall[1]);
    for (i = 0; i < 5; ++i)
        fprintf(readings, "level %d: %u %u\n", i, top[i], base[i]);
}

int main(int argc, char** argv) {
    uint16_t sine[500], square[500];
    NamesCanvas* panel;
    NamesCanvas* page;
    FILE* readings;
    HDC printer;
    const uint16_t layout[7] = {2000, 1500, 200, 200, 400, 200, 0};
    if (argc != 2 || strlen(argv[1]) >= sizeof g_folder) {
        fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    strcpy(g_folder, argv[1]);
    mkdir(g_folder, 0700);
    remove(path_in("picture.raw"));
    make_records(sine, square);
    readings = fopen(path_in("readings.txt"), "w");
    if (!readings || !set_up_printer()) {
        fprintf(stderr, "names_client: cannot write into %s\n", g_folder);
        return 2;
    }

    /* The report page on the PDF printer. */
    printer = dsoOpenPrinter();
    CHECK(printer != NULL, "no printer");
    if (printer) {
        fprintf(readings, "page %d x %d\n", dsoGetScreenWidth(printer), dsoGetScreenHeight(printer));
        dsoSetPrintWidthAndHeight(printer);
        fprintf(readings, "printed grid %d\n", dsoPrintDrawGrid(printer, layout, 200, 300, 0, 50));
        fprintf(readings, "printed trace %d\n", dsoDisplayData(printer, layout, 1, sine, 2, 255, NULL));
        dsoPrintBackColor(printer, layout, 2500, 3000, 7000, 5000);
        CHECK(dsoClosePrinter(printer) == 1, "the report page was not printed");
    }

    /* The same page and a panel drawn into memory contexts of the drawing library. */
    page = canvas_open(620, 877);
    panel = canvas_open(500, 400);
    CHECK(page && panel, "no memory context");
    if (page && panel) {
        dsoSetPrintWidthAndHeight(canvas_dc(page));
        draw_panel(canvas_dc(panel), sine, square, readings);
        /* The frame's white fill inside the page, and the graticule's centre cross on the panel. */
        CHECK(canvas_pixel(page, 310, 400) == 0xFFFFFF, "page inside the frame %06x, wanted white",
              (unsigned)canvas_pixel(page, 310, 400));
        CHECK(canvas_pixel(page, 1, 1) == 0x000000, "page outside the frame %06x, wanted black",
              (unsigned)canvas_pixel(page, 1, 1));
        CHECK(canvas_pixel(panel, 250, 200) != 0x000000, "no graticule at the panel's centre");
        CHECK(canvas_append(page, path_in("picture.raw")) && canvas_append(panel, path_in("picture.raw")),
              "the picture was not written");
        canvas_close(page);
        canvas_close(panel);
    }
    measure(square, readings);
    CHECK(fclose(readings) == 0, "the readings were not written");

#if defined(CLIENT_OWN_NAMES)
    {
        /* The client's own uses: seven calls here, one to the library. */
        char object[4] = "pen";
        const double moved = MoveToEx(3.0, 4.0);
        const int ok = LineTo("report", 0, 0) == 6 && Rectangle(2, 3) == 6 && SelectObject(1) == 2 &&
                       CreatePen("red") == 2 && moved == 5.0 && ExtTextOut("ab", 8) == 16;
        TextOut("own names in use\n");
        DeleteObject(object);
        CHECK(ok && object[0] == '\0', "the client's own functions misbehaved");
        CHECK(g_ownCalls == 7, "the client's own functions were called %d times, 7 by the client itself",
              g_ownCalls);
        CHECK(names_library_calls() == 1,
              "the client's library's functions were called %d times, 1 by the client",
              names_library_calls());
    }
#endif
    return client_result("names_client");
}
