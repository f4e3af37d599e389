// The grid laid out for bunches of any shape (counts of applications per bunch,
// empty bunches among them) in frames of any size, then hit-tested.

#include <cstdint>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "catalog/LMAppManager.h"
#include "fakes/FakeViewHost.h"
#include "grid/GridNotifications.h"
#include "grid/LMIconView.h"
#include "support/Log.h"
#include "support/ManualRunLoop.h"
#include "support/NotificationCenter.h"
#include "support/Preferences.h"

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ManualRunLoop loop;
    static Preferences prefs;
    static LogCapture quiet;
    // Runs on the first input only, after the loop and preferences above it are built, since
    // function statics are initialised in the order control reaches them.
    static const bool ready = [] {
        RunLoop::setMain(&loop);
        Preferences::setStandard(&prefs);
        LMAppManager::registerDefaults(prefs);
        LMIconView::registerDefaults(prefs);
        return true;
    }();
    (void)ready;
    quiet.clear();
    fuzz::FuzzInput in(data, size);
    LMAppManager catalog(nullptr, CatalogFolders{"/nonexistent/user", "/nonexistent/local"}, prefs);
    testing::FakeViewHost host;
    // Each side falls in 0 to 3999: bytes 12 34 (hex) make 4660, which becomes 660.
    host.maxSize = Size{double(in.number(2) % 4000), double(in.number(2) % 4000)};
    AppColumns bunches;
    int made = 0;
    for (unsigned b = in.byte() % 40; b > 0; --b) {
        AppList bunch;
        // The count runs on across bunches, so each path is unique. Once it reaches 2000, the
        // remaining bunches are still added, but empty.
        for (unsigned n = in.byte() % 70; n > 0 && made < 2000; --n, ++made)
            bunch.push_back(catalog.appForPath("/fuzz/App " + std::to_string(made) + ".desktop"));
        bunches.push_back(std::move(bunch));
    }
    const std::int64_t group = in.byte() % 6;
    catalog.setAllApps(std::move(bunches));
    LMIconView view(&catalog, &host, prefs);
    // Registered before awakeFromNib() so that a resize request posted from there on reaches the
    // host's frame. The callback refers to the local view and host, so it has to be removed before
    // they go out of scope.
    NotificationCenter::defaultCenter().addObserver(
        &view, kSubviewNeedsResizingNotification, [&](const Notification&) { host.frame = view.viewSize(); });
    view.awakeFromNib();
    view.setGroupToShow(group);
    const Size shown = view.viewSize();
    for (int i = 0; i < 8; ++i) {
        // Coordinates run from -500 to 4499, which includes points left of and above the origin.
        const Point p{double(in.number(2) % 5000) - 500, double(in.number(2) % 5000) - 500};
        (void)view.coordsOfPoint(p);
    }
    (void)shown;
    NotificationCenter::defaultCenter().removeObserver(&view);
    return 0;
}
