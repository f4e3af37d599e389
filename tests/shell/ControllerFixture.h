#pragma once
// A controller with its catalog, panel and grid on fakes: a hot key that the test
// presses (and can have refused), a program whose activity the test sets, alerts
// answered by the test, the windows beside the panel as plain flags, a modifier tap
// the test feeds and login items that can fail. awakeFromNib has run; launching has not.

#include <set>
#include <memory>
#include <string>
#include <vector>

#include "fakes/CatalogFixture.h"
#include "fakes/FakeAlerts.h"
#include "fakes/FakePanelHost.h"
#include "fakes/FakeShellServices.h"
#include "fakes/FakeViewHost.h"
#include "grid/LMIconView.h"
#include "shell/ApplicationHost.h"
#include "shell/LMController.h"
#include "shell/ShellWindows.h"
#include "support/Log.h"
#include "window/LMWindow.h"

namespace lumo::testing {

class FakeApplication : public ApplicationHost {
public:
    bool isActive() const override { return active; }
    void activateIgnoringOtherApps() override {
        active = true;
        ++activations;
    }
    void beep() override { ++beeps; }
    void terminate() override { ++terminations; }
    bool openURL(const std::string& url) override {
        openedURLs.push_back(url);
        return true;
    }
    bool active = true;
    int activations = 0, beeps = 0, terminations = 0;
    std::vector<std::string> openedURLs;
};

// The windows beside the panel as flags: which ones this build has and which are open.
class FakeShellWindows : public ShellWindows {
public:
    bool provides(ShellWindow window) const override { return provided.count(window) > 0; }
    bool isVisible(ShellWindow window) const override { return provides(window) && open_.count(window) > 0; }
    void open(ShellWindow window) override {
        if (!provides(window)) return;
        open_.insert(window);
        opened.push_back(window);
    }
    void close(ShellWindow window) override { open_.erase(window); }
    void provideAll() { provided = {ShellWindow::About, ShellWindow::Preferences, ShellWindow::Exclusions, ShellWindow::Welcome}; }

    std::set<ShellWindow> provided;
    std::set<ShellWindow> open_;
    std::vector<ShellWindow> opened;
};

class LMControllerTest : public CatalogFixture {
protected:
    void SetUp() override {
        LMAppManager::registerDefaults(prefs);
        LMController::registerDefaults(prefs);
        LMIconView::registerDefaults(prefs);
        LMWindow::registerDefaults(prefs);
        grid = std::make_unique<LMIconView>(&catalog(), &gridHost, prefs);
        panel = std::make_unique<LMWindow>(panelHost, prefs);
        panel->awakeFromNib(grid.get(), {});
        controller = makeController();
        controller->awakeFromNib();
    }
    void TearDown() override {
        controller.reset();
        panel.reset();
        grid.reset();
        CatalogFixture::TearDown();
    }
    // A controller on this fixture's fakes that reads the key names of the shipped table.
    std::unique_ptr<LMController> makeController() {
        auto made = std::make_unique<LMController>(catalog(), *panel, application, &hotKeys, prefs);
        made->setAlerts(&alerts);
        made->setShellWindows(&windows);
        made->setModifierTap(&modifierTap);
        made->setLoginItems(&loginItems);
        made->setKeyNames(KeyCodeTable::fromFile(LUMO_SOURCE_DIR "/resources/USExtendedKeycodes"));
        return made;
    }
    // A regular application other than Lumo that was in front before.
    void otherApplicationWasInFront() {
        std::string mail = bundle("Mail.app");
        workspace.addRunning(mail);
        workspace.bringToFront(mail);
        catalog().handleAppFrontSwitched();
    }

    FakeViewHost gridHost;
    FakePanelHost panelHost;
    FakeHotKeys hotKeys;
    FakeApplication application;
    FakeAlerts alerts;
    FakeShellWindows windows;
    FakeModifierTap modifierTap;
    FakeLoginItems loginItems;
    std::unique_ptr<LMIconView> grid;
    std::unique_ptr<LMWindow> panel;
    std::unique_ptr<LMController> controller;
};

}  // namespace lumo::testing
