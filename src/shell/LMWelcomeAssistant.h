#pragma once
// The welcome assistant: pages through the welcome document one page per step
// with Previous and Next, remembers the page shown last, and starts again from
// the first page once the user has gone through to the last one with Next.
//
// One assistant lives as long as the program; opening it while its window is up
// only brings the window to the front, and each other opening sets it up afresh
// from the remembered page.

#include <cstdint>
#include <string>

namespace lumo {

class Preferences;
class WelcomeWindowHost;

inline constexpr const char* kWelcomeDocumentName = "Welcome to Lumo";

class LMWelcomeAssistant {
public:
    LMWelcomeAssistant(WelcomeWindowHost& window, Preferences& userDefaults);
    ~LMWelcomeAssistant();
    LMWelcomeAssistant(const LMWelcomeAssistant&) = delete;
    LMWelcomeAssistant& operator=(const LMWelcomeAssistant&) = delete;

    static void registerDefaults(Preferences& userDefaults);

    // Brings an open window to the front (the name is then ignored), else loads the
    // document `pdfName` and shows the remembered step. A missing document is logged
    // and leaves the window hidden.
    void openWithPDFName(const std::string& pdfName);
    bool isWindowVisible() const;
    void bringWindowToFront();
    void closeWindow();

    void showStep(std::int64_t step);
    void showNextStep();
    void showPreviousStep();
    // Follows the page on show: the counter, the buttons and the remembered step.
    void updateStepNumberField();

    std::int64_t curStep() const { return _curStep; }
    std::int64_t firstStep() const { return _firstStep; }
    std::int64_t lastStep() const { return _lastStep; }
    const std::string& pdfName() const { return _pdfName; }

private:
    void setUp();

    WelcomeWindowHost& _window;
    Preferences& _userDefaults;
    std::int64_t _curStep = 1;
    std::int64_t _firstStep = 1;
    std::int64_t _lastStep = 1;
    std::string _pdfName;
};

}  // namespace lumo
