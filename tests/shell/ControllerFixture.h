#pragma once
// A controller with its catalog, panel and grid on fakes: a hot key that the test
// presses, a program whose activity the test sets, alerts answered by the test,
// and the windows beside the panel as plain flags.

#include <deque>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "catalog/CatalogFixture.h"
#include "fakes/FakePanelHost.h"
#include "fakes/FakeViewHost.h"
#include "grid/LMIconView.h"
#include "platform/Alerts.h"
#include "platform/HotKeys.h"
#include "shell/ApplicationHost.h"
#include "shell/LMController.h"
#include "shell/ShellWindows.h"
#include "support/Log.h"
#include "window/LMWindow.h"

namespace lumo::testing {

class FakeHotKeys : public HotKeys {
public:
    void setHandler(Handler h) override { handler = std::move(h); }
    bool registerHotKey(int keyCode, int modifiers) override {
        registrations.push_back({keyCode, modifiers});
        registered = true;
        return true;
    }
    void unregisterHotKey() override { registered = false; }
    bool isRegistered() const override { return registered; }
    void press() { handler(); }

    Handler handler;
    bool registered = false;
    std::vector<std::pair<int, int>> registrations;
};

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

// Shows nothing: records each alert and answers with the next of `answers` (the
// default button when none is left).
class FakeAlerts : public Alerts {
public:
    int runModal(const Alert& alert) override {
        shown.push_back(alert);
        if (answers.empty()) return 0;
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<Alert> shown;
    std::deque<int> answers;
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
        grid = std::make_unique<LMIconView>(&catalog(), &gridHost);
        panel = std::make_unique<LMWindow>(panelHost, prefs);
        panel->awakeFromNib(grid.get(), {});
        controller = std::make_unique<LMController>(catalog(), *panel, application, &hotKeys, prefs);
        controller->setAlerts(&alerts);
        controller->setShellWindows(&windows);
        controller->awakeFromNib();
    }
    void TearDown() override {
        controller.reset();
        panel.reset();
        grid.reset();
        CatalogFixture::TearDown();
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
    std::unique_ptr<LMIconView> grid;
    std::unique_ptr<LMWindow> panel;
    std::unique_ptr<LMController> controller;
};

}  // namespace lumo::testing
