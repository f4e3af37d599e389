#pragma once
// What the welcome assistant asks of its window: the document, the page on
// show, the counter and the two buttons, and the window's own visibility. The
// Qt window implements it over a PDF view; tests use a fake.

#include <functional>
#include <string>

namespace lumo {

class WelcomeWindowHost {
public:
    virtual ~WelcomeWindowHost() = default;

    // Loads the document resource `name` ("Welcome to Lumo") into the view and titles the
    // window with it. Answers its page count, 0 when there is no such document.
    virtual int loadDocument(const std::string& name) = 0;
    virtual bool hasDocument() const = 0;
    // The page shown, counted from 0, and going to one.
    virtual int currentPageIndex() const = 0;
    virtual void goToPageIndex(int index) = 0;
    // Told whenever the view's page changes (by the buttons, scrolling or keys).
    virtual void setPageChangedHandler(std::function<void()> handler) = 0;

    virtual void setStepText(const std::string& text) = 0;
    virtual void setNextTitle(const std::string& title) = 0;
    virtual void setPreviousEnabled(bool enabled) = 0;

    virtual bool isWindowVisible() const = 0;
    virtual void bringWindowToFront() = 0;  // shows it, makes it key and raises it
    virtual void closeWindow() = 0;
};

}  // namespace lumo
