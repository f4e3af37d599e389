#pragma once
// A controller over a catalog on fakes, with its grid, its panel on a fake host
// and the desktop services as fakes. awakeFromNib has run; launching has not.

#include <memory>
#include <string>

#include "catalog/CatalogFixture.h"
#include "fakes/FakePanelHost.h"
#include "fakes/FakeShellServices.h"
#include "fakes/FakeViewHost.h"
#include "fakes/RecordingAlerts.h"
#include "grid/LMIconView.h"
#include "shell/ApplicationHost.h"
#include "shell/LMController.h"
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
    bool active = true;
    int activations = 0, beeps = 0, terminations = 0;
};

class ControllerFixture : public CatalogFixture {
protected:
    void SetUp() override {
        LMAppManager::registerDefaults(prefs);
        LMController::registerDefaults(prefs);
        LMIconView::registerDefaults(prefs);
        LMWindow::registerDefaults(prefs);
        grid = std::make_unique<LMIconView>(&catalog(), &gridHost);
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
    ShellServices shellServices() {
        ShellServices s;
        s.hotKeys = &hotKeys;
        s.modifierTap = &modifierTap;
        s.alerts = &alerts;
        s.loginItems = &loginItems;
        return s;
    }
    // A controller that reads the key names of the shipped table.
    std::unique_ptr<LMController> makeController() {
        auto made = std::make_unique<LMController>(catalog(), *panel, application, shellServices(), prefs);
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
    FakeModifierTap modifierTap;
    RecordingAlerts alerts;
    FakeLoginItems loginItems;
    FakeApplication application;
    std::unique_ptr<LMIconView> grid;
    std::unique_ptr<LMWindow> panel;
    std::unique_ptr<LMController> controller;
};

}  // namespace lumo::testing
