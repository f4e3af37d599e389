// Every class that follows preferences does it through an observer table. An
// entry whose method the class does not define is skipped without a word when the
// observers are registered, so a misspelt method name would quietly unhook a
// setting: these tests hold every table to the methods of its class.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "ControllerFixture.h"
#include "fakes/FakeOverlayHost.h"
#include "fakes/FakeStatsControlHost.h"
#include "grid/IconGridPainter.h"
#include "shell/LMHotSpotView.h"
#include "window/LMBkgndView.h"
#include "window/LMIconOverlayView.h"
#include "window/LMStatsControl.h"

namespace lumo::testing {
namespace {

class ObserverTablesTest : public LMControllerTest {
protected:
    // One observing class: its table, and how to make one that observes (awake).
    struct Case {
        const char* what;
        std::function<ObserverTable()> table;
        std::function<std::shared_ptr<ObservingObject>()> makeAwake;
    };

    std::vector<Case> cases() {
        return {
            {"grid", [this] { return LMIconView::vaneKeyPathObservers(prefs); },
             [this] {
                 auto view = std::make_shared<LMIconView>(&catalog(), &ownGridHost, prefs);
                 view->awakeFromNib();
                 return view;
             }},
            {"grid painter", [this] { return IconGridPainter::vaneKeyPathObservers(prefs); },
             [this] { return std::make_shared<IconGridPainter>(*grid, ownGridHost); }},
            {"panel", [this] { return LMWindow::vaneKeyPathObservers(prefs); },
             [this] {
                 auto window = std::make_shared<LMWindow>(ownPanelHost, prefs);
                 window->awakeFromNib(grid.get(), {});
                 return window;
             }},
            {"panel body", [this] { return LMBkgndView::vaneKeyPathObservers(prefs); },
             [this] { return std::make_shared<LMBkgndView>(prefs, [] {}); }},
            {"overlay", [this] { return LMIconOverlayView::vaneKeyPathObservers(prefs); },
             [this] {
                 auto overlay = std::make_shared<LMIconOverlayView>(&catalog(), nullptr, overlayHost, prefs);
                 overlay->awakeFromNib();
                 return overlay;
             }},
            {"group bar", [this] { return LMStatsControl::vaneKeyPathObservers(prefs); },
             [this] {
                 auto bar = std::make_shared<LMStatsControl>(&catalog(), grid.get(), barHost, prefs);
                 bar->awakeFromNib();
                 return bar;
             }},
            {"hot spot", [this] { return LMHotSpotView::vaneKeyPathObservers(prefs); },
             [this] { return std::make_shared<LMHotSpotView>(prefs); }},
            {"controller", [this] { return LMController::vaneKeyPathObservers(prefs); },
             [this] {
                 std::shared_ptr<LMController> made = makeController();
                 made->awakeFromNib();
                 return made;
             }},
        };
    }

    // How many observations each key of `table` has on the store now.
    std::map<std::string, std::size_t> countsFor(const ObserverTable& table) const {
        std::map<std::string, std::size_t> counts;
        for (const LMKVO& entry : table) counts[entry.keyPath()] = prefs.observationCount(entry.keyPath());
        return counts;
    }

    FakeViewHost ownGridHost;
    FakePanelHost ownPanelHost;
    FakeOverlayHost overlayHost;
    FakeStatsControlHost barHost;
};

TEST_F(ObserverTablesTest, EveryEntryWithAMethodIsObservedWhileTheObjectLivesAndNoLonger) {
    controller.reset();  // the case makes its own, so that its observations are counted alone
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const ObserverTable table = c.table();
        ASSERT_FALSE(table.empty());
        const std::map<std::string, std::size_t> before = countsFor(table);
        std::map<std::string, std::size_t> expected = before;
        for (const LMKVO& entry : table)
            if (!entry.selector().empty()) ++expected[entry.keyPath()];

        std::shared_ptr<ObservingObject> object = c.makeAwake();
        for (const LMKVO& entry : table) {
            if (entry.selector().empty()) continue;
            EXPECT_TRUE(object->respondsToSelector(entry.selector())) << entry.keyPath() << " -> " << entry.selector();
        }
        EXPECT_EQ(countsFor(table), expected);
        object.reset();
        EXPECT_EQ(countsFor(table), before);  // nothing left behind to call a destroyed object
    }
}

}  // namespace
}  // namespace lumo::testing
