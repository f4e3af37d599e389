/*
 * Steps a window through a document, one page per step. Opening loads the document, picks a start
 * step from the preferences and shows it; after that the window's own page is the authority, and
 * each change of it flows back through one method that derives the counter, the buttons and the
 * stored step. Steps count from 1, the window's pages from 0.
 */
#include "shell/LMWelcomeAssistant.h"

#include <algorithm>

#include "shell/WelcomeWindowHost.h"
#include "support/Log.h"
#include "support/PreferenceTable.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

LMWelcomeAssistant::LMWelcomeAssistant(WelcomeWindowHost& window, Preferences& userDefaults)
    : _window(window), _userDefaults(userDefaults) {
    // The handler captures `this`, so the destructor has to clear it: the window is only
    // referenced here and may outlive the assistant.
    _window.setPageChangedHandler([this] { updateStepNumberField(); });
}

LMWelcomeAssistant::~LMWelcomeAssistant() { _window.setPageChangedHandler(nullptr); }

void LMWelcomeAssistant::registerDefaults(Preferences& userDefaults) {
    userDefaults.registerDefaults(defaultsRegisteredBy(Registrar::Welcome));
}

void LMWelcomeAssistant::openWithPDFName(const std::string& pdfName) {
    if (_window.isWindowVisible()) {
        bringWindowToFront();
        return;
    }
    _pdfName = pdfName;
    // Back to the range 1 to 1 before loading: a document that reports no pages then still leaves
    // first <= last, which every clamp below requires.
    _firstStep = 1;
    _lastStep = 1;
    setUp();
}

void LMWelcomeAssistant::setUp() {
    int pages = _window.loadDocument(_pdfName);
    if (pages > 0) _lastStep = pages;
    // The stored step may come from a longer document: 9 with six pages gives 6, and an unset 0
    // gives 1.
    _curStep = std::clamp<std::int64_t>(_userDefaults.integerForKey(kLastShownWelcomeStepKey), _firstStep, _lastStep);
    // The flag is cleared only by reaching the last step with Next, so someone who merely scrolled
    // there resumes on the last page.
    if (!_userDefaults.boolForKey(kShowWelcomeWindowKey) && _curStep == _lastStep) _curStep = _firstStep;
    if (!_window.hasDocument()) {
        logMessage("PDF not found for welcome window");
        return;
    }
    showStep(_curStep);
    bringWindowToFront();
}

bool LMWelcomeAssistant::isWindowVisible() const { return _window.isWindowVisible(); }

void LMWelcomeAssistant::bringWindowToFront() { _window.bringWindowToFront(); }

void LMWelcomeAssistant::closeWindow() { _window.closeWindow(); }

void LMWelcomeAssistant::showStep(std::int64_t step) {
    step = std::clamp(step, _firstStep, _lastStep);
    _window.goToPageIndex(static_cast<int>(step - 1));
    // Called directly as well, so the display is also right when the page was already on show and
    // no change is reported.
    updateStepNumberField();
}

void LMWelcomeAssistant::updateStepNumberField() {
    if (!_window.hasDocument()) return;
    _curStep = std::clamp<std::int64_t>(_window.currentPageIndex() + 1, _firstStep, _lastStep);
    _window.setStepText(std::to_string(_curStep) + " of " + std::to_string(_lastStep));
    _userDefaults.setInteger(kLastShownWelcomeStepKey, _curStep);
    _window.setNextTitle(_curStep >= _lastStep ? "Close" : "Next");
    _window.setPreviousEnabled(_curStep > _firstStep);
}

void LMWelcomeAssistant::showNextStep() {
    if (_curStep >= _lastStep) {
        closeWindow();
    } else {
        ++_curStep;
        showStep(_curStep);
    }
    _userDefaults.setInteger(kLastShownWelcomeStepKey, _curStep);
    // Tested after the move: with three pages, Next on step 2 lands on 3 and clears the flag at
    // once, without waiting for Close.
    if (_curStep == _lastStep) _userDefaults.setBool(kShowWelcomeWindowKey, false);
}

void LMWelcomeAssistant::showPreviousStep() {
    if (_curStep > _firstStep) {
        --_curStep;
        showStep(_curStep);
    }
    _userDefaults.setInteger(kLastShownWelcomeStepKey, _curStep);
}

}  // namespace lumo
