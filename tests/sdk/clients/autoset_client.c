/*
 * A C client of sdAutoset on the simulated instrument: its trial captures run on the client's
 * capture-settings block, and the block keeps what the header says they leave in it.
 */
#define _DEFAULT_SOURCE
#include <string.h>

#include "client_check.h"

static void Autoset(int ch1Enabled, int ch2Enabled, const uint16_t* given, const uint16_t* wanted) {
    uint16_t* settings = client_words(7);
    uint16_t block[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    uint16_t filter[5] = {0, 0, 0, 0, 0};
    uint16_t positions[5] = {255, 255, 255, 255, 255};
    uint16_t levels[66];
    int i;
    if (!settings)
        return;
    memcpy(settings, given, 7 * sizeof *settings);
    block[7] = (uint16_t)ch1Enabled;
    block[8] = (uint16_t)ch2Enabled;
    sdGetLevel(0, levels);
    CHECK(sdAutoset(0, settings, block, filter, positions, levels) == 1, "sdAutoset refused");
    for (i = 0; i < 7; ++i)
        CHECK(settings[i] == wanted[i],
              "CH1 %s, CH2 %s: captureSettings[%d] is %u after sdAutoset, wanted %u",
              ch1Enabled ? "on" : "off", ch2Enabled ? "on" : "off", i, settings[i], wanted[i]);
}

int main(void) {
    /* Trigger source, channels, time base, trigger position, memory code, selector, alternate. */
    static const uint16_t given[7] = {3, 1, 17, 50, 1, 10, 1};
    static const uint16_t bothOn[7] = {1, 1, 19, 0, 1, 10, 0};
    static const uint16_t ch1On[7] = {0, 1, 19, 0, 1, 10, 0};
    static const uint16_t noneOn[7] = {3, 1, 17, 0, 1, 10, 0};
    setenv("SCOPE_SIMULATOR", "1", 1);
    CHECK(dsoSearchDevice(0) == 1, "no simulated instrument at index 0");
    Autoset(1, 1, given, bothOn);
    Autoset(1, 0, given, ch1On);
    Autoset(0, 0, given, noneOn);
    return client_result("autoset_client");
}
