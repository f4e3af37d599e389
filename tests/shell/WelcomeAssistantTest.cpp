/*
 * Runs the welcome assistant over a fake window that records what it is told and reports page
 * changes back. The assistant turns a remembered step into a page, and each page change, whether
 * from its own buttons or from scrolling, has to end in a matching counter, button state and
 * stored step. Steps count from 1 in the texts and preferences, pages from 0 in the window. The
 * stored step and the "showWelcomeWindow" flag are read on opening, so tests set them before that.
 */
#include "shell/LMWelcomeAssistant.h"

#include <gtest/gtest.h>

#include "shell/WelcomeWindowHost.h"
#include "support/Log.h"
#include "support/Preferences.h"

namespace lumo {
namespace {

// A window over a document of `pages` pages (0: the document is missing).
class FakeWelcomeWindow : public WelcomeWindowHost {
public:
    explicit FakeWelcomeWindow(int pages) : pages(pages) {}

    int loadDocument(const std::string& name) override {
        loadedName = name;
        loaded = pages > 0;
        return pages;
    }
    bool hasDocument() const override { return loaded; }
    int currentPageIndex() const override { return page; }
    // Moving to the page already shown reports nothing. An opening on page 0 therefore gets no
    // callback, and the assistant has to fill in the counter and buttons by itself.
    void goToPageIndex(int index) override {
        if (index == page) return;
        page = index;
        if (pageChanged) pageChanged();
    }
    void setPageChangedHandler(std::function<void()> handler) override { pageChanged = std::move(handler); }
    void setStepText(const std::string& text) override { stepText = text; }
    void setNextTitle(const std::string& title) override { nextTitle = title; }
    void setPreviousEnabled(bool enabled) override { previousEnabled = enabled; }
    bool isWindowVisible() const override { return visible; }
    void bringWindowToFront() override {
        visible = true;
        ++broughtToFront;
    }
    void closeWindow() override { visible = false; }

    // The user scrolls the view to another page.
    void scrollTo(int index) { goToPageIndex(index); }

    int pages;
    bool loaded = false;
    std::string loadedName;
    int page = 0;
    std::function<void()> pageChanged;
    std::string stepText, nextTitle;
    // Starts as true, so a test that finds it false knows the assistant switched it off.
    bool previousEnabled = true;
    bool visible = false;
    int broughtToFront = 0;
};

class WelcomeAssistant : public ::testing::Test {
protected:
    void SetUp() override { LMWelcomeAssistant::registerDefaults(prefs); }
    void open() { assistant.openWithPDFName(kWelcomeDocumentName); }

    Preferences prefs;
    FakeWelcomeWindow window{6};
    // Declared after the window and the preferences because it works on both and must be destroyed
    // before them.
    LMWelcomeAssistant assistant{window, prefs};
};

TEST_F(WelcomeAssistant, TheFirstOpeningShowsOneOfSixWithPreviousOff) {
    open();
    EXPECT_EQ(window.loadedName, "Welcome to Lumo");
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(window.page, 0);
    EXPECT_EQ(window.stepText, "1 of 6");
    EXPECT_FALSE(window.previousEnabled);
    EXPECT_EQ(window.nextTitle, "Next");
    EXPECT_EQ(prefs.integerForKey("lastShownWelcomeStep"), 1);
}

// Reaching the last page already clears "showWelcomeWindow", even if the user never presses Close,
// but the window stays up until the next press. That press leaves the stored step at 6.
TEST_F(WelcomeAssistant, NextOnTheLastButOnePageEndsTheTourAndNextOnTheLastCloses) {
    prefs.setInteger("lastShownWelcomeStep", 5);
    open();
    ASSERT_EQ(window.stepText, "5 of 6");
    EXPECT_TRUE(window.previousEnabled);
    assistant.showNextStep();
    EXPECT_EQ(window.stepText, "6 of 6");
    EXPECT_EQ(window.nextTitle, "Close");
    EXPECT_FALSE(prefs.boolForKey("showWelcomeWindow"));
    EXPECT_TRUE(window.visible);
    assistant.showNextStep();
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(prefs.integerForKey("lastShownWelcomeStep"), 6);
}

// The step is clamped to 1 to 6, so 9 opens at 6 and -4 at 1. Starting again needs both
// conditions: the flag is off and the stored step is the last one. Step 4 with the flag off is
// therefore kept.
TEST_F(WelcomeAssistant, TheRememberedPageIsClampedAndTheFinishedTourStartsAgain) {
    struct Case {
        const char* what;
        std::int64_t remembered;
        bool showWelcome;
        const char* counter;
    };
    const Case cases[] = {
        {"a page closed on is shown again", 3, true, "3 of 6"},
        {"a page past the end shows the last", 9, true, "6 of 6"},
        {"a negative page shows the first", -4, true, "1 of 6"},
        {"after the tour the last page restarts at the first", 6, false, "1 of 6"},
        {"after the tour another page is kept", 4, false, "4 of 6"},
    };
    for (const Case& c : cases) {
        prefs.setInteger("lastShownWelcomeStep", c.remembered);
        prefs.setBool("showWelcomeWindow", c.showWelcome);
        // Without this, later cases would find the window open, and opening would merely bring it
        // forward without reading the stored step.
        window.visible = false;
        open();
        EXPECT_EQ(window.stepText, c.counter) << c.what;
    }
}

TEST_F(WelcomeAssistant, PagingInsideTheViewKeepsTheCounterAndButtons) {
    open();
    // Scrolling bypasses the assistant's own methods, so the page-changed handler is what brings
    // the counter, title and current step up to date.
    window.scrollTo(5);
    EXPECT_EQ(window.stepText, "6 of 6");
    EXPECT_EQ(window.nextTitle, "Close");
    EXPECT_EQ(assistant.curStep(), 6);
    assistant.showPreviousStep();
    EXPECT_EQ(window.stepText, "5 of 6");
    EXPECT_EQ(window.nextTitle, "Next");
    window.scrollTo(0);
    assistant.showPreviousStep();
    EXPECT_EQ(window.stepText, "1 of 6") << "Previous on the first page stays there";
    EXPECT_EQ(prefs.integerForKey("lastShownWelcomeStep"), 1);
}

TEST_F(WelcomeAssistant, OpeningWhileOpenOnlyBringsTheWindowToTheFront) {
    open();
    assistant.showNextStep();
    int fronts = window.broughtToFront;
    // Cleared so that a second load would leave a name behind.
    window.loadedName.clear();
    assistant.openWithPDFName("Lumo User Guide");
    EXPECT_EQ(window.broughtToFront, fronts + 1);
    EXPECT_TRUE(window.loadedName.empty()) << "the name is ignored while the window is open";
    EXPECT_EQ(window.stepText, "2 of 6");
}

// The fake reports 0 pages and no document. First and last step still both read 1, so the range of
// steps is never empty.
TEST(WelcomeAssistantMissingDocument, IsLoggedAndLeavesTheWindowHidden) {
    Preferences prefs;
    LMWelcomeAssistant::registerDefaults(prefs);
    FakeWelcomeWindow window(0);
    LMWelcomeAssistant assistant(window, prefs);
    LogCapture log;
    assistant.openWithPDFName(kWelcomeDocumentName);
    EXPECT_TRUE(log.contains("PDF not found for welcome window"));
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(assistant.firstStep(), 1);
    EXPECT_EQ(assistant.lastStep(), 1);
}

}  // namespace
}  // namespace lumo
