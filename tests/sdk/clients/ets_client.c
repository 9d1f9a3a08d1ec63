/*
 * A C client of equivalent-time sampling written from the header's steps alone, on the simulated
 * instrument: at every time-base index 0..6 the records fill all 500 points within a few calls,
 * every captured frame is placed (none skipped for a phase outside the range), and at the
 * indexes with few slots the frames of a few calls reach every slot.
 */
#define _DEFAULT_SOURCE
#include "client_check.h"

enum { kVolts = 3, kFrameWords = TESSEL_ETS_FRAME_WORDS, kNoCode = 0xFFFF, kMaxCalls = 3 };

static const uint16_t kSlots[7] = {500, 250, 100, 50, 25, 10, 5};

static int FramesAt(uint16_t timeBase) {
    return timeBase < 2 ? 15 : 10;
}

static int Filled(const uint16_t* record) {
    int i, n = 0;
    for (i = 0; i < 500; ++i)
        n += record[i] != kNoCode;
    return n;
}

/* The slot one frame lands in, -1 when dsoETS skips it: the frame goes alone (followed by frames
 * without a phase) to dsoETS with mode 1 on empty records. */
static int SlotOf(const uint16_t* settings, const uint16_t* frame, const uint16_t* calibration,
                  const uint16_t* range) {
    static uint16_t one[TESSEL_ETS_BUFFER_WORDS];
    uint16_t ch1[500], ch2[500], ages[502] = {0};
    int i;
    for (i = 0; i < TESSEL_ETS_BUFFER_WORDS; ++i)
        one[i] = i < kFrameWords ? frame[i] : 0;
    for (i = 0; i < 500; ++i)
        ch1[i] = ch2[i] = kNoCode;
    if (dsoETS(0, settings, ch1, ch2, one, ages, calibration, range, 1) != 1)
        return -1;
    for (i = 0; i < 500; ++i)
        if (ch1[i] != kNoCode)
            return i % kSlots[settings[2]];
    return -1;
}

/* The header's steps at one time base: settings, then rounds of dsoETSGetData and dsoETS. */
static void FillsAtTimeBase(uint16_t t, const uint16_t* calibration, const uint16_t* range) {
    uint16_t settings[7] = {0, 2, 0, 100, 3, 512, 0};
    uint16_t* frames = client_words(TESSEL_ETS_BUFFER_WORDS);
    uint16_t ch1[500], ch2[500], ages[502] = {0};
    unsigned char reached[500] = {0};
    int i, call, f, skipped = 0, slots = 0, filledCalls = 0, firstCall = 0;
    if (!frames)
        return;
    settings[2] = t;
    CHECK(dsoSetVoltageAndCoupling(0, kVolts, kVolts, 0, 0, settings) == 1, "index %u: ranges refused", t);
    CHECK(sdSetTriggerAndSampleRate(0, 0, 0, settings, 0, 0, 0) == 1, "index %u: rate refused", t);
    for (i = 0; i < 500; ++i)
        ch1[i] = ch2[i] = kNoCode;
    ages[501] = 234;
    /* A few calls fill both records; more calls (up to 20) must reach every slot where they are few. */
    for (call = 1; call <= 20; ++call) {
        const int got = dsoETSGetData(0, kVolts, kVolts, 0, frames, 0, settings, 0, 511, 0);
        CHECK(got == 1, "index %u call %d: dsoETSGetData gives %d", t, call, got);
        if (got != 1)
            return;
        CHECK(dsoETS(0, settings, ch1, ch2, frames, ages, calibration, range, 0) == 1,
              "index %u call %d: dsoETS refused", t, call);
        if (call == 1)
            firstCall = Filled(ch1) < Filled(ch2) ? Filled(ch1) : Filled(ch2);
        if (filledCalls == 0 && Filled(ch1) == 500 && Filled(ch2) == 500)
            filledCalls = call;
        for (f = 0; f < FramesAt(t); ++f) {
            const int slot = SlotOf(settings, frames + f * kFrameWords, calibration, range);
            if (slot < 0)
                ++skipped;
            else if (!reached[slot]) {
                reached[slot] = 1;
                ++slots;
            }
        }
        if (call >= kMaxCalls && (kSlots[t] > 25 || slots == kSlots[t]))
            break;
    }
    printf("%s index %u: %d of 500 points after the first call, all 500 after call %d (0: never); %d "
           "frame(s) skipped; %d of %u slots reached in %d call(s)\n",
           CLIENT_BUILD, t, firstCall, filledCalls, skipped, slots, kSlots[t], call);
    CHECK(filledCalls >= 1 && filledCalls <= kMaxCalls,
          "index %u: %d and %d of 500 points after %d calls (full after call %d)", t, Filled(ch1),
          Filled(ch2), kMaxCalls, filledCalls);
    CHECK(skipped == 0, "index %u: %d frames skipped", t, skipped);
    if (kSlots[t] <= 25)
        CHECK(slots == kSlots[t], "index %u: %d of %u slots reached", t, slots, kSlots[t]);
}

int main(void) {
    uint16_t cal = 0, range[2] = {0, 0};
    const uint16_t calibration[2] = {0, 0};
    uint16_t t;
    setenv("SCOPE_SIMULATOR", "1", 1);
    CHECK(dsoSearchDevice(0) == 1, "no simulated instrument at index 0");
    CHECK(dsoGetTDCCalData(0, &cal) == 1, "the stored calibration value was not read");
    CHECK(dsoSetTDCCal(0, cal) == 1, "the calibration value was not sent");
    CHECK(dsoGetTDC(0, range) == 1 && range[0] > range[1], "stored range {%u, %u}", range[0], range[1]);
    CHECK(dsoSetTDCSel(0, 3) == 1, "the phase measurement was not selected");
    for (t = 0; t <= 6; ++t)
        FillsAtTimeBase(t, calibration, range);
    return client_result("ets_client");
}
