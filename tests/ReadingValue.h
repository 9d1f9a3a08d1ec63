#pragma once
// The value of a reading as a person reads it off the screen: "CH1:Vpp = 2.00V",
// "CH1:Frequ = 1.00kHz", "Volt = 1.058 V", "499mV" or "-3.10dB", in volts, hertz (or dB).
// The readouts write "." as the decimal point under every locale, and are read so here.
#include <algorithm>
#include <string>
#include <string_view>

#include "system/NumberText.h"

namespace kvtest {

inline double ReadingValue(const std::string& text) {
    std::size_t at = text.find('=');
    at = at == std::string::npos ? 0 : at + 1;
    double v = 0.0;
    std::string_view rest;
    kv::ParseDouble(std::string_view(text).substr(at), v, &rest);
    std::string unit(rest);
    unit.erase(std::remove(unit.begin(), unit.end(), ' '), unit.end());
    if (unit == "uV")
        return v * 1e-6;
    if (unit == "mV")
        return v * 1e-3;
    if (unit == "kV" || unit == "kHz")
        return v * 1e3;
    if (unit == "MHz")
        return v * 1e6;
    return v;
}

} // namespace kvtest
