/*
 * Implements every IDocUi callback by appending one readable string to `calls`, so a test can
 * check which UI steps the engine asked for and in what order. Apart from that log, the only state
 * is `screen` and `hasScreen`: SetScreenOptions stores into `screen`, and GetScreenOptions hands
 * it back only while `hasScreen` is true. MessageTexts reads the message boxes back out of the
 * same log.
 */
#pragma once
// Records every call the engine makes on the user interface, as readable strings.
#include "engine/DocUi.h"

#include <string>
#include <vector>

class FakeDocUi : public IDocUi {
public:
    std::vector<std::string> calls;
    // The texts of the message boxes shown so far (message boxes without a caption, as the
    // engine raises them).
    std::vector<std::string> MessageTexts() const {
        // A record counts when "MessageBox" starts it, since rfind from position 0 only tests the
        // prefix. With a null caption, MessageBox records "MessageBox : " followed by the text, so
        // dropping that prefix's length leaves the text: MessageBox("Hi", nullptr) is logged as
        // "MessageBox : Hi" and comes back as "Hi".
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("MessageBox", 0) == 0)
                out.push_back(c.substr(std::string("MessageBox : ").size()));
        return out;
    }
    ScreenOptions screen;
    bool hasScreen = true;

    void RunStopCommand() override { calls.push_back("RunStop"); }
    void FactorySetup() override { calls.push_back("FactorySetup"); }
    void SetTimeBaseIndex(std::int16_t index) override {
        calls.push_back("SetTimeBase " + std::to_string(index));
    }
    void SetChannelVoltsPerDiv(int channel, std::int16_t index) override {
        calls.push_back("SetVoltsPerDiv " + std::to_string(channel) + " " + std::to_string(index));
    }
    void SelectSidePanelCombo(SidePanelCombo combo, int entry) override {
        calls.push_back("Combo " + std::to_string(static_cast<int>(combo)) + " " + std::to_string(entry));
    }
    void UpdateChannelControls(bool ch1On, bool ch2On) override {
        // std::to_string promotes each bool to int, so the record reads like "ChannelControls 1
        // 0".
        calls.push_back("ChannelControls " + std::to_string(ch1On) + " " + std::to_string(ch2On));
    }
    void RepaintTimeBaseKnob() override { calls.push_back("RepaintTimeBaseKnob"); }
    void RecomputeMarkers() override { calls.push_back("Markers"); }
    void RecomputeTriggerLevelReadout() override { calls.push_back("LevelReadout"); }
    void RepaintView() override { calls.push_back("Repaint"); }
    bool GetScreenOptions(ScreenOptions& options) override {
        calls.push_back("GetScreenOptions");
        // With no screen the call is still logged, `options` keeps whatever the caller passed in,
        // and false is returned.
        if (hasScreen)
            options = screen;
        return hasScreen;
    }
    void SetScreenOptions(const ScreenOptions& options) override {
        calls.push_back("SetScreenOptions");
        screen = options;
    }
    void ShowAutoSetupProgress() override { calls.push_back("ShowProgress"); }
    void SetAutoSetupProgressStep(int step) override {
        calls.push_back("ProgressStep " + std::to_string(step));
    }
    void CloseAutoSetupProgress() override { calls.push_back("CloseProgress"); }
    void MaximizeMainWindow(bool maximize) override { calls.push_back(maximize ? "Maximize" : "Restore"); }
    void TranslateMenu(const CLanguageTable&) override { calls.push_back("TranslateMenu"); }
    void ApplyTexts() override { calls.push_back("ApplyTexts"); }
    void SetMenuImages() override { calls.push_back("SetMenuImages"); }
    void RedrawFrame() override { calls.push_back("RedrawFrame"); }
    void MessageBox(const char* text, const char* caption) override {
        calls.push_back(std::string("MessageBox ") + (caption ? caption : "") + ": " + (text ? text : ""));
    }
};
