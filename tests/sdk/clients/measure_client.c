/*
 * A C client reading the measurement functions' results where the header says they are: each
 * function gets output arrays of exactly the documented size (ending at a page without access,
 * filled with 0xEEEE), and every documented element must hold the measure of the simulated
 * signal: CH1's 1 kHz sine of 1 V peak and CH2's 2 kHz sine of 0.5 V peak, read at 0.5 V/div
 * (CH1 swings two divisions, 127.75 codes, either side of its zero line, CH2 one) and 1 ms/div
 * with both zero lines at code 255. A display record takes every 20th point of the screen record:
 * 50 points a division, so CH1 has 50 points a period and CH2 25. Also the read record's codes
 * above the screen, which the header's units give.
 */
#define _DEFAULT_SOURCE
#include <math.h>

#include "client_check.h"

enum { kZero = 255, kVolts = 5 };

static uint16_t* g_screen1; /* the read's record buffers */
static uint16_t* g_screen2;
static uint16_t g_ch1[500]; /* display records */
static uint16_t g_ch2[500];

static int Near(int value, int wanted, int tolerance) {
    return abs(value - wanted) <= tolerance;
}

/* Both sines at 0.5 V/div and 1 ms/div about zero lines at code 255. */
static int Capture(void) {
    uint16_t settings[7] = {0, 2, 17, 50, 1, 10, 0};
    uint16_t positions[5] = {kZero, kZero, kZero, kZero, kZero};
    uint16_t levels[66];
    int i;
    g_screen1 = client_words(TESSEL_SCREEN_BUFFER_WORDS);
    g_screen2 = client_words(TESSEL_SCREEN_BUFFER_WORDS);
    if (!g_screen1 || !g_screen2 || sdGetLevel(0, levels) != 1 ||
        sdSetOffset(0, positions, kVolts, kVolts, 0, levels) != 1 ||
        client_capture(settings, kVolts, kVolts, g_screen1, g_screen2) != 1)
        return 0;
    for (i = 0; i < 500; ++i) {
        g_ch1[i] = g_screen1[20 * i];
        g_ch2[i] = g_screen2[20 * i];
    }
    return 1;
}

static void MaxChannelData(void) {
    uint16_t* out = client_words(2);
    int r;
    if (!out)
        return;
    r = dsoGetMaxChannelData(out, g_ch1);
    CHECK(r == out[0], "dsoGetMaxChannelData returns %d, out[0] holds %u", r, out[0]);
    CHECK(Near(out[0], kZero + 128, 3) && Near(out[1], kZero - 128, 3),
          "dsoGetMaxChannelData: out[0] %u, out[1] %u; the sine spans %d..%d", out[0], out[1], kZero - 128,
          kZero + 128);
}

static void MeasureMean(void) {
    uint16_t* out = client_words(1);
    int r;
    if (!out)
        return;
    r = dsoMeasureMean(out, g_ch1);
    CHECK(r == out[0], "dsoMeasureMean returns %d, out[0] holds %u", r, out[0]);
    CHECK(Near(out[0], kZero, 4), "dsoMeasureMean: out[0] %u, the sine's zero line %d", out[0], kZero);
}

static void DataMedian(void) {
    const int r = dsoDataMedian(g_ch2);
    CHECK(Near(r, kZero, 3), "dsoDataMedian of CH2 gives %d, its zero line is %d", r, kZero);
}

static void MeasureAmplitude(void) {
    uint16_t* top = client_words(5);
    uint16_t* base = client_words(5);
    uint16_t extremes[2];
    int r;
    if (!top || !base)
        return;
    r = dsoMeasureAmplitude(top, base, g_ch2);
    dsoGetMaxChannelData(extremes, g_ch2);
    CHECK(r == top[0] && top[0] == extremes[0] && base[0] == extremes[1],
          "dsoMeasureAmplitude returns %d: top[0] %u, base[0] %u, the extremes %u, %u", r, top[0], base[0],
          extremes[0], extremes[1]);
    CHECK(Near(top[4], kZero + 64, 3) && Near(base[4], kZero - 64, 3),
          "dsoMeasureAmplitude: CH2's levels top[4] %u, base[4] %u; it swings %d..%d", top[4], base[4],
          kZero - 64, kZero + 64);
}

/* A sine's RMS is its peak over the square root of 2: 127.75 / 1.414 = 90.3 codes for CH1. */
static void MeasureRms(void) {
    int16_t* out = (int16_t*)client_guarded(2, sizeof(int16_t), 0xEE);
    double r;
    if (!out)
        return;
    r = dsoMeasureRMS(out, g_ch1, kZero);
    CHECK(fabs(r - 90.3) < 3, "dsoMeasureRMS of CH1 gives %.2f, wanted 90.3", r);
    CHECK(out[0] == (int16_t)r && out[1] == 0, "dsoMeasureRMS returns %.2f: out[0] %d, out[1] %d", r, out[0],
          out[1]);
}

static void MeasureCycleRms(void) {
    int16_t* out = (int16_t*)client_guarded(2, sizeof(int16_t), 0xEE);
    double r;
    if (!out)
        return;
    r = dsoMeasureCycleRMS(out, g_ch2, kZero);
    CHECK(fabs(r - 45.2) < 6, "dsoMeasureCycleRMS of CH2 gives %.2f, wanted about 45.2", r);
    CHECK(out[0] == (int16_t)r && out[1] == 0, "dsoMeasureCycleRMS returns %.2f: out[0] %d, out[1] %d", r,
          out[0], out[1]);
}

static void MeasureFrequency(void) {
    const uint16_t* records[2] = {g_ch1, g_ch2};
    const int period[2] = {50, 25};
    int ch;
    for (ch = 0; ch < 2; ++ch) {
        uint16_t* top = client_words(5);
        uint16_t* base = client_words(5);
        uint16_t* out = client_words(3);
        if (!top || !base || !out)
            return;
        dsoMeasureFrequency(top, base, out, records[ch]);
        CHECK(Near(out[1] - out[0], period[ch], 2),
              "dsoMeasureFrequency of CH%d: rising crossings at %u and %u, a period is %d points", ch + 1,
              out[0], out[1], period[ch]);
        CHECK(
            out[0] < out[2] && out[2] < out[1] && Near(out[2] - out[0], period[ch] / 2, 3),
            "dsoMeasureFrequency of CH%d: the falling crossing out[2] %u lies half a period after out[0] %u",
            ch + 1, out[2], out[0]);
        CHECK(Near(top[4], kZero + 128 / (ch + 1), 3) && Near(base[4], kZero - 128 / (ch + 1), 3),
              "dsoMeasureFrequency of CH%d: levels top[4] %u, base[4] %u", ch + 1, top[4], base[4]);
    }
}

static void MeasureCycleMean(void) {
    uint16_t* top = client_words(5);
    uint16_t* base = client_words(5);
    uint16_t* period = client_guarded(3, sizeof(uint16_t), 0);
    uint16_t crossings[3] = {0, 0, 0}, t[5], b[5];
    double r;
    if (!top || !base || !period)
        return;
    r = dsoMeasureCycleMean(top, base, period, g_ch1);
    dsoMeasureFrequency(t, b, crossings, g_ch1);
    CHECK(fabs(r - kZero) < 3, "dsoMeasureCycleMean of CH1 gives %.2f, its zero line is %d", r, kZero);
    CHECK(period[0] == (uint16_t)r && period[1] == 0 && period[2] == crossings[2],
          "dsoMeasureCycleMean returns %.2f: period[] {%u, %u, %u}, the falling crossing %u", r, period[0],
          period[1], period[2], crossings[2]);
    CHECK(Near(top[4], kZero + 128, 3) && Near(base[4], kZero - 128, 3), "levels top[4] %u, base[4] %u",
          top[4], base[4]);
}

/* From the 90 % to the 10 % level of a sine is asin(0.8) x 2 / (2 pi) of a period: 14.8 points
 * of CH1's 50. */
static void EdgeTimes(void) {
    int rising;
    for (rising = 0; rising < 2; ++rising) {
        uint16_t* top = client_words(5);
        uint16_t* base = client_words(5);
        uint16_t* out = client_words(2);
        const char* name = rising ? "dsoMeasureRiseTime" : "dsoMeasureFallTime";
        if (!top || !base || !out)
            return;
        if (rising)
            dsoMeasureRiseTime(top, base, out, g_ch1, 90, 10);
        else
            dsoMeasureFallTime(top, base, out, g_ch1, 90, 10);
        CHECK(out[1] > out[0] && Near(out[1] - out[0], 15, 3), "%s (90, 10): out[0] %u, out[1] %u", name,
              out[0], out[1]);
        CHECK(out[0] < 500 && out[1] < 500, "%s: out[] outside the record", name);
        CHECK(Near(top[4], kZero + 128, 3) && Near(base[4], kZero - 128, 3),
              "%s: levels top[4] %u, base[4] %u", name, top[4], base[4]);
    }
}

/* The screen record holds 1000 points a division: CH1's period is 1000 points. */
static void PointsInPeriod(void) {
    uint16_t* out = client_words(2);
    int r;
    if (!out)
        return;
    r = dsoGetPointsNumberInPeriod(out, g_screen1);
    CHECK(Near(out[1] - out[0], 1000, 8),
          "dsoGetPointsNumberInPeriod: out[0] %u, out[1] %u, a period is 1000", out[0], out[1]);
    CHECK(r == out[1], "dsoGetPointsNumberInPeriod returns %d, out[1] holds %u", r, out[1]);
}

static void ScreenAmplitude(void) {
    uint16_t* out = client_words(2);
    int r;
    if (!out)
        return;
    r = dsoGetAmplitude(out, g_screen2);
    CHECK(Near(out[0], kZero + 64, 3) && Near(out[1], kZero - 64, 3),
          "dsoGetAmplitude of CH2: out[0] %u, out[1] %u; it swings %d..%d", out[0], out[1], kZero - 64,
          kZero + 64);
    CHECK(r == out[0] - out[1], "dsoGetAmplitude returns %d for %u - %u", r, out[0], out[1]);
}

/* Read records run above 511 where the trace leaves the screen: CH1's 1 V sine at 10 mV/div
 * reaches the converter's end, 1023 x 2.8 = 2864; at 100 mV/div with its zero line at the top of
 * the screen 1023 x 0.56 = 572. Points from 1 on (point 0 is extrapolated). */
static void CodesAboveTheScreen(void) {
    static const uint16_t volts[2] = {0, 3};
    static const int highest[2] = {2864, 572};
    uint16_t settings[7] = {0, 2, 17, 50, 1, 10, 0};
    uint16_t positions[5] = {511, 511, kZero, kZero, kZero};
    uint16_t levels[66];
    int k;
    sdGetLevel(0, levels);
    for (k = 0; k < 2; ++k) {
        int i, top = 0;
        sdSetOffset(0, positions, volts[k], volts[k], 0, levels);
        if (client_capture(settings, volts[k], volts[k], g_screen1, g_screen2) != 1) {
            CHECK(0, "no record at volts index %u", volts[k]);
            continue;
        }
        for (i = 1; i < TESSEL_SCREEN_RECORD_POINTS; ++i)
            top = g_screen1[i] > top ? g_screen1[i] : top;
        CHECK(top == highest[k], "volts index %u: CH1 reaches code %d, the header says up to %d", volts[k],
              top, highest[k]);
    }
}

int main(void) {
    setenv("SCOPE_SIMULATOR", "1", 1);
    if (!Capture()) {
        CHECK(0, "no record of the simulated sines");
        return client_result("measure_client");
    }
    MaxChannelData();
    MeasureMean();
    DataMedian();
    MeasureAmplitude();
    MeasureRms();
    MeasureCycleRms();
    MeasureFrequency();
    MeasureCycleMean();
    EdgeTimes();
    PointsInPeriod();
    ScreenAmplitude();
    CodesAboveTheScreen();
    return client_result("measure_client");
}
