// The document's FFT step: picks the source channel's records and the instrument's blocks and
// hands them to the spectrum code.
#include "engine/KelvaneDoc.h"

#include "engine/SettingsCodes.h"
#include "zendral/ZendralRegistry.h"

// Any FFT source value other than 1 takes channel 1's records.
int CKelvaneDoc::ComputeFft() {
    const bool ch2 = m_fft.m_nSource == 1;
    const CTrace& trace = ch2 ? static_cast<const CTrace&>(m_ch2) : static_cast<const CTrace&>(m_ch1);
    const std::int16_t* state = m_usb.GetStateBlock();
    const std::int16_t* levels = m_usb.GetLevelBlock();

    FftSourceData src;
    src.roll = m_settings.GetTimeBaseFormat() == kFormatRoll;
    src.rollPointsHeld = trace.GetRollPointsHeld();
    src.screenTrace = trace.GetScreenTrace();
    src.channelOn = trace.IsOn() != 0;
    src.secondsPerDiv = m_settings.GetSecondsPerDiv();
    src.workRecord = trace.GetWorkRecord();
    src.rawRecord = trace.GetRawRecord();
    // The converter counts as shared when the state block reports both channels on and the alt
    // flag word is zero.
    src.sharedConverter = state[kv::kStateChannelMode] == kChannelModeBoth && state[kv::kStateAltFlag] == 0;
    src.positionWord = state[kv::kStatePosition];
    src.levelPosition = levels[ch2 ? kv::kLevelCh2Position : kv::kLevelCh1Position];
    src.voltsPerDiv = trace.GetVoltsPerDiv();
    // Equivalent time applies only on hardware, outside roll, with ETS sampling.
    src.equivalentTime = !IsDemoMode() && !src.roll && m_settings.GetSamplingMode() == kSamplingEts;
    // The equivalent-time record is complete once m_nEtsRecordTimeBase is non-negative, and the
    // spectrum then takes the seconds per division of that recorded time base instead of the
    // current one.
    src.equivalentRecordComplete = src.equivalentTime && m_nEtsRecordTimeBase >= 0;
    if (src.equivalentRecordComplete)
        src.secondsPerDiv = m_settings.TimeBaseSeconds(m_nEtsRecordTimeBase);
    return m_fft.Compute(src, m_usb.GetFftBlock(), kv::CurrentZendral());
}

int CKelvaneDoc::SaveFftToText(const char* path) {
    CString error;
    const int ok = m_fft.SaveFftToText(path, &error);
    // On failure the error text is shown and the zero result is passed back.
    if (!ok)
        Ui().MessageBox(error, "");
    return ok;
}
