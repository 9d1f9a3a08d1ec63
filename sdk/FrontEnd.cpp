// Front-end settings: volts/div relays and gain bits, coupling, offset DACs, filters, trigger and
// sample rate, record positions and the TDC controls.
#include "FrontEnd.h"

#include <algorithm>

#include "Driver.h"
#include "ModelConstants.h"
#include "Tessel.h"
#include "WireProtocol.h"
#include "system/Narrow.h"
#include "timebase/TimeBaseTable.h"
#include "variants/Variants.h"

namespace kv::sdk {

// Gain bit of a volts/div index: 1 for indices 0, 1, 4 and 7, and 0 for every other index,
// out-of-range ones included. EncodeGainBits places it at bit 0 (CH1) or bit 2 (CH2) of the
// packet's third byte.
int GainBit(std::uint16_t voltsIndex) {
    switch (voltsIndex) {
    case 0:
    case 1:
    case 4:
    case 7:
        return 1;
    default:
        return 0;
    }
}

// Counter and flag bits of the sample clock for a time-base step. r (2) and s (1) are the two flag
// bits that EncodeSampleClock packs into byte 4 and that ClockRate reads back. Steps up to 12 set
// only flags and leave counter as SampleClock's default. Steps 13-25 take a counter from the
// screen or deep table by selector, and steps above 25 take the roll counter.
SampleClock SampleClockFor(std::uint16_t timeBase, std::uint16_t selector, std::uint16_t overrideFlag) {
    constexpr std::uint8_t r = 2, s = 1;
    const bool screenColumn = IsScreenRateSelector(selector);
    SampleClock c;
    // The override flag matters only here: at steps 0-6 a nonzero flag clears both bits.
    if (timeBase <= 6)
        c.flags = overrideFlag == 0 ? (r | s) : 0;
    else if (timeBase <= 10)
        c.flags = r | s;
    else if (timeBase == 11)
        c.flags = s;
    else if (timeBase == 12)
        c.flags = 0;
    else if (timeBase <= 25) {
        // The same kModel == Model::Cordun test is passed in ClockRate, so a screen counter built
        // here matches the one ClockRate looks up.
        c.counter = screenColumn ? kv::timebase::ScreenClockCounter(timeBase, kModel == Model::Cordun)
                                 : kv::timebase::DeepClockCounter(timeBase);
        c.flags = r;
        // A deep-memory selector at steps 14-17 replaces the r flag: steps 15 and 16 get r | s
        // (3), steps 14 and 17 get 0, and the counter is kept.
        if (!screenColumn && timeBase >= 14 && timeBase <= 17)
            c.flags = (timeBase == 15 || timeBase == 16) ? (r | s) : 0;
    } else {
        c.counter = kv::timebase::kRollClockCounter;
        c.flags = r;
    }
    return c;
}

// Sample rate, in millions a second, of a clock that SampleClockFor built. A zero counter is one
// of the fixed clocks, told apart by flags; otherwise the counter is matched against the screen
// counters of the counted steps. For a step of 1 ms per division, stepRate gives 1e-3 / 1e-3 = 1.
double ClockRate(const SampleClock& clock) {
    constexpr std::uint8_t s = 1;
    constexpr double kFastestRate = 125.0; // one converter on the fastest clock
    // 1000 samples a division: 1000 / (seconds per division) a second, 1e-3 / it in millions.
    const auto stepRate = [](int step) { return 1e-3 / kv::timebase::SecondsPerDivision(step); };
    // Counter 0 is read as a fixed clock: flags s alone as step 11, no flags as step 12, and any
    // other flags as the fastest rate.
    if (clock.counter == 0) {
        if (clock.flags == s)
            return stepRate(11);
        return clock.flags == 0 ? stepRate(12) : kFastestRate;
    }
    // The first counted step with the same screen counter wins, so a deep-table counter is read as
    // whichever screen step shares its value; no match gives 0.
    for (int step = kv::timebase::kFirstCountedStep; step <= kv::timebase::kLastCountedStep; ++step)
        if (kv::timebase::ScreenClockCounter(step, kModel == Model::Cordun) == clock.counter)
            return stepRate(step);
    return 0.0;
}

// Record sample rate of a time-base step, 0 outside steps 11-25. The override flag is passed as 0,
// which changes nothing at these steps. The rate doubles where IsShortDoubleRate holds for the
// step and selector.
double RecordRate(std::uint16_t timeBase, std::uint16_t selector) {
    if (timeBase < 11 || timeBase > 25)
        return 0.0;
    const double rate = ClockRate(SampleClockFor(timeBase, selector, 0));
    return IsShortDoubleRate(timeBase, selector) ? 2.0 * rate : rate;
}

// Bit 0 of the trigger-and-rate flags byte. dual is 1 only for channel selector 2 with any trigger
// source but 2. Steps 0-10 take dual; step 15 takes the screen-rate test; step 16 takes the screen
// test or else dual; step 25 takes 0; and every other step takes 1.
int TimeBaseFlag(std::uint16_t timeBase, std::uint16_t selector, std::uint16_t channelSelector,
                 std::uint16_t triggerSource) {
    const bool screen = IsScreenRateSelector(selector);
    const int dual = (channelSelector == 2 && triggerSource != 2) ? 1 : 0;
    if (timeBase <= 10)
        return dual;
    if (timeBase == 15)
        return screen ? 1 : 0;
    if (timeBase == 16)
        return screen ? 1 : dual;
    if (timeBase == 25)
        return 0;
    return 1;
}

// Source code for bits 3-4 of the flags byte: source 0 gives 1, 1 gives 0, 2 gives 3, and 3 and 4
// give 2. Sources above kMaxTriggerSource give 0.
int TriggerSourceCode(std::uint16_t triggerSource) {
    static const int codes[5] = {1, 0, 3, 2, 2};
    return triggerSource <= kMaxTriggerSource ? codes[triggerSource] : 0;
}

// DAC value of a screen position 0..511 between two calibration levels. Position 0 gives hi and
// 511 gives lo, linear in between with integer division. For lo 1000, hi 2000 and position 255:
// 1000 + 1000 × 256 / 511 = 1000 + 500 = 1500.
int InterpolateDac(std::uint16_t lo, std::uint16_t hi, std::uint16_t position) {
    // An unclamped position drives the DAC outside lo..hi, and a value above 4095 spills into
    // the select bits of the packet and addresses another DAC.
    const std::int64_t p = std::min<std::uint16_t>(position, 511);
    // 64 bits because hi may be below lo, and the difference is then negative.
    const std::int64_t dac = lo + (static_cast<std::int64_t>(hi) - lo) * (511 - p) / 511;
    // Levels above 4095 still meet this clamp, so the result always fits the 12 bits the packets
    // leave for it.
    return static_cast<int>(std::clamp<std::int64_t>(dac, 0, 4095));
}

// Record positions A and B for a wire memory code 1-3 and a trigger position in percent. Code 3
// steps by 5.12 per percent, with A one lower; codes 1 and 2 step by 102.4 and 5242.88. For code 1
// at 50 %: A = B = 524287 − 5120 = 519167. For code 2 at 0 %: A = 524287 − 524288 = −1, raised to
// 0, and B = 524287, lowered to 524286.
bool PositionsFor(std::uint16_t memoryCode, std::uint16_t triggerPosition, RecordPositions& out) {
    // Memory codes outside 1..3 have no positions; past 100 % position A outgrows its 19 bits.
    if (memoryCode < 1 || memoryCode > 3)
        return false;
    const std::uint16_t p = std::min<std::uint16_t>(triggerPosition, 100);
    double a, b;
    if (memoryCode == 3) {
        a = 524286 - (100 - p) * 5.12;
        b = 524287 - p * 5.12;
    } else {
        const double f = memoryCode == 1 ? 102.4 : 5242.88;
        // At 100 % the formula would give 524287; A is set one below instead.
        a = p == 100 ? 524286 : 524287 - (100 - p) * f;
        b = 524287 - p * f;
    }
    // A needs only a floor: no branch gives more than 524287, which is within 19 bits.
    out.a = static_cast<std::uint32_t>(std::max<std::int64_t>(TruncSat<std::int64_t>(a), 0));
    out.b = static_cast<std::uint32_t>(std::clamp<std::int64_t>(TruncSat<std::int64_t>(b), 0, 524286));
    return true;
}

// Filter packet. Only bit 0 of a, b and c counts, so a value of 2 reads as off.
std::vector<std::uint8_t> EncodeFilter(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    // 0 0x00, 1 0x0F, 2 switches: bit 0 = b, bit 1 = a, bit 2 = c; 3-7 zero.
    const auto bits = static_cast<std::uint8_t>((b & 1) | (a & 1) << 1 | (c & 1) << 2);
    return {0x00, 0x0F, bits, 0, 0, 0, 0, 0};
}

// Gain-bit packet from two volts/div indices and the capture settings: settings[1] is the channel
// selector, [2] the time base and [6] the alternate flag. Returns false, leaving out untouched, on
// a null settings array or any index above its maximum.
bool EncodeGainBits(std::uint16_t ch1Volts, std::uint16_t ch2Volts, const std::uint16_t* settings,
                    std::vector<std::uint8_t>& out) {
    if (!settings || ch1Volts > kMaxVoltsIndex || ch2Volts > kMaxVoltsIndex ||
        settings[2] > kMaxTimeBaseIndex)
        return false;
    const std::uint16_t timeBase = settings[2], channelSelector = settings[1], alternate = settings[6];
    int g1 = GainBit(ch1Volts), g2 = GainBit(ch2Volts);
    // One channel sampled by both converters: both take the selected channel's gain.
    if (timeBase <= 10 && (alternate == 1 || channelSelector != 2))
        g1 = g2 = channelSelector == 0 ? GainBit(ch1Volts) : GainBit(ch2Volts);
    // 0 0x07, 1 0x0F, 2 0x30 | CH1 gain (bit 0) | CH2 gain (bit 2), 3-7 zero.
    out = {0x07, 0x0F, static_cast<std::uint8_t>(0x30 | g1 | g2 << 2), 0, 0, 0, 0, 0};
    return true;
}

// Relay request. Each relay byte is one bit or its complement (0x04 against 0xFB). A volts/div
// index of 0-6 or 7 up picks the state of a channel's first relay, and 0-3 or 4 up its second.
// Coupling 1 sets the coupling bit and any other value clears it; trigger source 3 alone clears
// the trigger relay bit.
bool EncodeRelays(std::uint16_t ch1Volts, std::uint16_t ch2Volts, std::uint16_t ch1Coupling,
                  std::uint16_t ch2Coupling, std::uint16_t triggerSource, FrontEndRequest& out) {
    if (ch1Volts > kMaxVoltsIndex || ch2Volts > kMaxVoltsIndex || triggerSource > kMaxTriggerSource)
        return false;
    FrontEndRequest d{};
    // 1-2 CH1 attenuator relays, 3 CH1 coupling, 4-5 CH2 relays, 6 CH2 coupling, 7 trigger relay;
    // 0 and 8-16 zero.
    d[1] = ch1Volts <= 6 ? 0xFB : 0x04;
    d[2] = ch1Volts <= 3 ? 0xF7 : 0x08;
    d[3] = ch1Coupling == 1 ? 0x02 : 0xFD;
    d[4] = ch2Volts <= 6 ? 0xDF : 0x20;
    d[5] = ch2Volts <= 3 ? 0xBF : 0x40;
    d[6] = ch2Coupling == 1 ? 0x10 : 0xEF;
    d[7] = triggerSource == 3 ? 0xFE : 0x01;
    out = d;
    return true;
}

// Offset request. The levels table holds a lo, hi pair per volts/div index: CH1 from entry 0, CH2
// from entry 20, and the trigger pair at entries 40 and 41. Entries 40 and 41 are always read, so
// levels must hold at least 42 entries. positions[0] and [1] are the channel positions; the
// trigger uses [2] for source 0, [3] for source 1 and [4] for any other.
bool EncodeOffsets(const std::uint16_t* positions, std::uint16_t ch1Volts, std::uint16_t ch2Volts,
                   std::uint16_t triggerSource, const std::uint16_t* levels, FrontEndRequest& out) {
    if (!positions || !levels || ch1Volts > kMaxVoltsIndex || ch2Volts > kMaxVoltsIndex ||
        triggerSource > kMaxTriggerSource)
        return false;
    const int ch1 = InterpolateDac(levels[2 * ch1Volts], levels[2 * ch1Volts + 1], positions[0]);
    const int ch2 = InterpolateDac(levels[20 + 2 * ch2Volts], levels[21 + 2 * ch2Volts], positions[1]);
    const std::uint16_t triggerPosition =
        triggerSource == 0 ? positions[2] : (triggerSource == 1 ? positions[3] : positions[4]);
    const int trig = InterpolateDac(levels[40], levels[41], triggerPosition);
    FrontEndRequest d{};
    // 0-1 CH1 DAC (high | 0x20, low), 2-3 CH2 DAC (high | 0x30, low), 4-5 trigger DAC (high, low).
    d[0] = static_cast<std::uint8_t>((ch1 >> 8) | 0x20);
    d[1] = static_cast<std::uint8_t>(ch1 & 0xFF);
    d[2] = static_cast<std::uint8_t>((ch2 >> 8) | 0x30);
    d[3] = static_cast<std::uint8_t>(ch2 & 0xFF);
    d[4] = static_cast<std::uint8_t>(trig >> 8);
    d[5] = static_cast<std::uint8_t>(trig & 0xFF);
    out = d;
    return true;
}

// Trigger-and-rate packet. settings[0] is the trigger source, [1] the channel selector, [2] the
// time base and [5] the selector. With flagB 1 the trigger value is replaced: a two-bit value
// below 3 gives trigger 0. A value of 3 or more gives trigger 1 and is raised by one, so 3 becomes
// 4 and byte 3, which keeps only the low two bits, is 0.
bool EncodeTriggerAndRate(std::uint16_t triggerValue, std::uint16_t overrideFlag,
                          const std::uint16_t* settings, std::uint16_t flagA, std::uint16_t flagB,
                          std::uint16_t twoBit, std::uint32_t value, std::vector<std::uint8_t>& out) {
    if (!settings || settings[0] > kMaxTriggerSource || settings[2] > kMaxTimeBaseIndex)
        return false;
    std::uint16_t trig = triggerValue;
    std::uint32_t two = twoBit;
    if (flagB == 1) {
        if (two < 3) {
            trig = 0;
        } else {
            trig = 1;
            two += 1;
        }
    }
    // A nonzero override flag forces channel bits 2; otherwise they are the low two bits of the
    // channel selector.
    const int channelBits = overrideFlag != 0 ? 2 : (settings[1] & 3);
    // 2: bit 7 flag B, 6 flag A, 5 trigger value, 3-4 source code, 1-2 channels, 0 time-base flag.
    const auto byte2 = static_cast<std::uint8_t>(
        (flagB & 1) << 7 | (flagA & 1) << 6 | (trig & 1) << 5 | TriggerSourceCode(settings[0]) << 3 |
        channelBits << 1 | TimeBaseFlag(settings[2], settings[5], settings[1], settings[0]));
    // 0 0x0E, 1 0, 2 flags, 3 two-bit value, 4-7 the 32-bit value LE.
    out = {0x0E,
           0x00,
           byte2,
           static_cast<std::uint8_t>(two & 3),
           static_cast<std::uint8_t>(value),
           static_cast<std::uint8_t>(value >> 8),
           static_cast<std::uint8_t>(value >> 16),
           static_cast<std::uint8_t>(value >> 24)};
    return true;
}

// Sample-clock packet for the time base in settings[2] and the selector in settings[5]. The
// counter goes out low byte first.
bool EncodeSampleClock(std::uint16_t overrideFlag, const std::uint16_t* settings,
                       std::vector<std::uint8_t>& out) {
    if (!settings || settings[2] > kMaxTimeBaseIndex)
        return false;
    const SampleClock c = SampleClockFor(settings[2], settings[5], overrideFlag);
    // 0 0x0C, 1 0, 2-3 counter LE, 4 r << 1 | s, 5 0.
    out = {
        0x0C,    0x00, static_cast<std::uint8_t>(c.counter & 0xFF), static_cast<std::uint8_t>(c.counter >> 8),
        c.flags, 0x00};
    return true;
}

// Record-position packet. settings[3] is the trigger position, [4] the memory setting and [5] the
// selector. Refused when RecordFits rejects the memory setting for the selector, or when its wire
// code is outside 1..3.
bool EncodeRecordPositions(const std::uint16_t* settings, std::vector<std::uint8_t>& out) {
    RecordPositions pos;
    // Only the records the read takes under this selector: the two agree on every pair.
    if (!settings || settings[2] > kMaxTimeBaseIndex || !RecordFits(settings[4], settings[5]))
        return false;
    const std::uint32_t m = WireMemoryCode(settings[4]);
    if (!PositionsFor(static_cast<std::uint16_t>(m), settings[3], pos))
        return false;
    // 0 0x0D, 1 0, 2-4 A bits 0-18, 5 0xFF, 6-7 B bits 0-15, 8 memory code << 3 | B bits 16-18, 9 0xFF.
    out = {0x0D,
           0x00,
           static_cast<std::uint8_t>(pos.a),
           static_cast<std::uint8_t>(pos.a >> 8),
           static_cast<std::uint8_t>((pos.a >> 16) & 7),
           0xFF,
           static_cast<std::uint8_t>(pos.b),
           static_cast<std::uint8_t>(pos.b >> 8),
           static_cast<std::uint8_t>((m & 7) << 3 | ((pos.b >> 16) & 7)),
           0xFF};
    return true;
}

// TDC calibration request: only bytes 6 and 7 carry the value, high byte first.
FrontEndRequest EncodeTdcCalibration(std::uint16_t value) {
    // 6 value bits 8-15, 7 value bits 0-7, the rest zero.
    FrontEndRequest d{};
    d[6] = static_cast<std::uint8_t>(value >> 8);
    d[7] = static_cast<std::uint8_t>(value & 0xFF);
    return d;
}

// TDC select packet; bits 8-15 of the value are dropped.
std::vector<std::uint8_t> EncodeTdcSelect(std::uint16_t value) {
    // 0 0x0B, 1 0, 2 and 3 the value's low byte.
    const auto low = static_cast<std::uint8_t>(value & 0xFF);
    return {0x0B, 0x00, low, low};
}

std::vector<std::uint8_t> EncodeGetTdcData() {
    return {0x0A, 0x00};
}

// TDC count of a reply: the first four bytes, little-endian, with the top three bits cleared, so
// bytes FF FF FF FF give 0x1FFFFFFF. Bytes past the fourth are ignored. Returns false, count
// untouched, for a null or shorter reply.
bool DecodeTdcCount(const std::uint8_t* reply, std::size_t length, std::uint32_t& count) {
    if (!reply || length < 4)
        return false;
    const std::uint32_t raw =
        static_cast<std::uint32_t>(reply[0]) | static_cast<std::uint32_t>(reply[1]) << 8 |
        static_cast<std::uint32_t>(reply[2]) << 16 | static_cast<std::uint32_t>(reply[3]) << 24;
    count = raw & 0x1FFFFFFFu;
    return true;
}

namespace {

// One 17-byte front-end request written to an opened device; the request's success flag.
int SendFrontEndRequest(std::uint16_t deviceIndex, std::uint8_t request, FrontEndRequest data) {
    // The device is opened for this request only; an unopened device gives 0 without a write.
    OpenDevice dev(deviceIndex);
    if (!dev.IsOpen())
        return 0;
    return dsoVendorRequest(dev.Handle(), request, 0, kDirectionWrite, data.data(), kFrontEndRequestLength)
               ? 1
               : 0;
}

// The slow time bases stream roll records, which the instrument sends in transfer mode 4.
void FollowRateCommand(std::uint16_t deviceIndex, const std::uint16_t* settings) {
    // Only steps above 25 switch the transfer mode; other steps leave it as it was.
    if (settings[2] > 25)
        dsoSetTransferMode(deviceIndex, 4);
}

} // namespace
} // namespace kv::sdk

using namespace kv::sdk;

// Sends the gain-bit packet. Device indices run 0..3, the coupling arguments are unused, and the
// device stays locked for the write.
TESSEL_API int dsoSetVoltageAndCouplingFirst(uint16_t deviceIndex, uint16_t ch1VoltsIndex,
                                             uint16_t ch2VoltsIndex, uint16_t /*unused1*/,
                                             uint16_t /*unused2*/, const uint16_t* captureSettings) {
    return Guarded(0, [&] {
        std::vector<std::uint8_t> packet;
        if (deviceIndex > 3 || !EncodeGainBits(ch1VoltsIndex, ch2VoltsIndex, captureSettings, packet))
            return 0;
        auto lock = LockDevice(deviceIndex);
        return SendBulkCommand(deviceIndex, packet) ? 1 : 0;
    });
}

// Sends the relay request; all arguments pass EncodeRelays before the device is locked.
TESSEL_API int dsoSetVoltageAndCouplingSecond(uint16_t deviceIndex, uint16_t ch1VoltsIndex,
                                              uint16_t ch2VoltsIndex, uint16_t ch1Coupling,
                                              uint16_t ch2Coupling, uint16_t triggerSource) {
    return Guarded(0, [&] {
        FrontEndRequest data;
        if (deviceIndex > 3 ||
            !EncodeRelays(ch1VoltsIndex, ch2VoltsIndex, ch1Coupling, ch2Coupling, triggerSource, data))
            return 0;
        auto lock = LockDevice(deviceIndex);
        return SendFrontEndRequest(deviceIndex, kRequestRelays, data);
    });
}

// Sends the gain packet and then the relay request under one lock, with captureSettings[0] as the
// trigger source. EncodeGainBits refuses a null captureSettings before the || reaches
// captureSettings[0]. The call's result is that of the relay request.
TESSEL_API int dsoSetVoltageAndCoupling(uint16_t deviceIndex, uint16_t ch1VoltsIndex, uint16_t ch2VoltsIndex,
                                        uint16_t ch1Coupling, uint16_t ch2Coupling,
                                        const uint16_t* captureSettings) {
    return Guarded(0, [&] {
        // Both halves are checked before either is sent, so a refusal sends nothing at all.
        std::vector<std::uint8_t> packet;
        FrontEndRequest data;
        if (deviceIndex > 3 || !EncodeGainBits(ch1VoltsIndex, ch2VoltsIndex, captureSettings, packet) ||
            !EncodeRelays(ch1VoltsIndex, ch2VoltsIndex, ch1Coupling, ch2Coupling, captureSettings[0], data))
            return 0;
        auto lock = LockDevice(deviceIndex);
        dsoSetVoltageAndCouplingFirst(deviceIndex, ch1VoltsIndex, ch2VoltsIndex, ch1Coupling, ch2Coupling,
                                      captureSettings);
        return dsoSetVoltageAndCouplingSecond(deviceIndex, ch1VoltsIndex, ch2VoltsIndex, ch1Coupling,
                                              ch2Coupling, captureSettings[0]);
    });
}

// Sends the offset request that EncodeOffsets computes from positions, the calibration levels and
// the two volts/div indices.
TESSEL_API int dsoSetOffset(uint16_t deviceIndex, const uint16_t* positions, uint16_t ch1VoltsIndex,
                            uint16_t ch2VoltsIndex, uint16_t triggerSource, const uint16_t* levels) {
    return Guarded(0, [&] {
        FrontEndRequest data;
        if (deviceIndex > 3 ||
            !EncodeOffsets(positions, ch1VoltsIndex, ch2VoltsIndex, triggerSource, levels, data))
            return 0;
        auto lock = LockDevice(deviceIndex);
        return SendFrontEndRequest(deviceIndex, kRequestOffset, data);
    });
}

// Sends the filter packet; any a, b and c are accepted.
TESSEL_API int dsoSetFilt(uint16_t deviceIndex, uint16_t a, uint16_t b, uint16_t c) {
    return Guarded(0, [&] {
        if (deviceIndex > 3)
            return 0;
        auto lock = LockDevice(deviceIndex);
        // The write's own result: a lost packet must not read as applied.
        return SendBulkCommand(deviceIndex, EncodeFilter(a, b, c)) ? 1 : 0;
    });
}

// Sends the trigger-and-rate packet and returns overrideFlag on success, so an override flag of 0
// gives 0 whether the send succeeded or not. After a successful send at steps above 25, the
// transfer mode follows.
TESSEL_API int dsoSetTriggerAndSampleRate(uint16_t deviceIndex, uint16_t triggerValue, uint16_t overrideFlag,
                                          uint16_t* captureSettings, uint16_t flagA, uint16_t flagB,
                                          uint16_t twoBitValue, uint32_t value) {
    return Guarded(0, [&]() -> int {
        std::vector<std::uint8_t> packet;
        if (deviceIndex > 3 || !EncodeTriggerAndRate(triggerValue, overrideFlag, captureSettings, flagA,
                                                     flagB, twoBitValue, value, packet))
            return 0;
        // When StoreOverrideSelector reports true, the packet is encoded again from
        // captureSettings, since the flags byte reads settings[5] through TimeBaseFlag.
        if (StoreOverrideSelector(captureSettings, overrideFlag))
            EncodeTriggerAndRate(triggerValue, overrideFlag, captureSettings, flagA, flagB, twoBitValue,
                                 value, packet);
        auto lock = LockDevice(deviceIndex);
        if (!SendBulkCommand(deviceIndex, packet))
            return 0;
        FollowRateCommand(deviceIndex, captureSettings);
        return overrideFlag;
    });
}

// Sends the sample-clock packet; the trigger value is unused.
TESSEL_API int dsoSetTriggerAndSampleRate2(uint16_t deviceIndex, uint16_t /*triggerValue*/,
                                           uint16_t overrideFlag, const uint16_t* captureSettings) {
    return Guarded(0, [&] {
        std::vector<std::uint8_t> packet;
        if (deviceIndex > 3 || !EncodeSampleClock(overrideFlag, captureSettings, packet))
            return 0;
        auto lock = LockDevice(deviceIndex);
        if (!SendBulkCommand(deviceIndex, packet))
            return 0;
        FollowRateCommand(deviceIndex, captureSettings);
        return 1;
    });
}

// Sends the record-position packet; both middle arguments are unused.
TESSEL_API int dsoSetTriggerAndSampleRate3(uint16_t deviceIndex, uint16_t /*unused1*/, uint16_t /*unused2*/,
                                           const uint16_t* captureSettings) {
    return Guarded(0, [&] {
        std::vector<std::uint8_t> packet;
        if (deviceIndex > 3 || !EncodeRecordPositions(captureSettings, packet))
            return 0;
        auto lock = LockDevice(deviceIndex);
        if (!SendBulkCommand(deviceIndex, packet))
            return 0;
        FollowRateCommand(deviceIndex, captureSettings);
        return 1;
    });
}

// Sends the TDC calibration value as a front-end request.
TESSEL_API int dsoSetTDCCal(uint16_t deviceIndex, uint16_t value) {
    return Guarded(0, [&] {
        if (deviceIndex > 3)
            return 0;
        auto lock = LockDevice(deviceIndex);
        return SendFrontEndRequest(deviceIndex, kRequestTdcCalibration, EncodeTdcCalibration(value));
    });
}

// Sends the TDC select packet.
TESSEL_API int dsoSetTDCSel(uint16_t deviceIndex, uint16_t value) {
    return Guarded(0, [&] {
        if (deviceIndex > 3)
            return 0;
        auto lock = LockDevice(deviceIndex);
        return SendBulkCommand(deviceIndex, EncodeTdcSelect(value)) ? 1 : 0;
    });
}

// Requests the TDC count and reads the reply. *count is written only when both the request and the
// decode succeed.
TESSEL_API int dsoGetTDCData(uint16_t deviceIndex, uint32_t* count) {
    return Guarded(0, [&] {
        if (deviceIndex > 3 || !count)
            return 0;
        auto lock = LockDevice(deviceIndex);
        if (!SendBulkCommand(deviceIndex, EncodeGetTdcData()))
            return 0;
        std::vector<std::uint8_t> reply;
        std::uint32_t decoded = 0;
        // A lost reply would otherwise read as a count of 0 and pass as a measurement.
        if (!ReadBulkReply(deviceIndex, reply, 4, kTdcReplyAlways512 ? 512 : 0) ||
            !DecodeTdcCount(reply.data(), reply.size(), decoded))
            return 0;
        *count = decoded;
        return 1;
    });
}
