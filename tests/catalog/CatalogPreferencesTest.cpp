// The catalog's reactions to its settings, with the repeated-value rule, and
// the coalesced folder-list notification.

#include <gtest/gtest.h>

#include "fakes/CatalogFixture.h"
#include "fakes/ChangeCounter.h"
#include "support/NotificationCenter.h"
#include "support/ObservingObject.h"

namespace lumo::testing {
namespace {

// Writes settings and checks how the catalog reacts: which lists it announces again, whether it
// analyses icon colours again, and when it reports folder edits. Setup leaves two applications
// with their icons loaded, so a test counts just what its own write causes. ChangeCounter counts
// announcements of the list keys, while notification observers count icon analyses and folder
// notices. Folder notices appear after the run loop has been pumped; the other counts are read
// straight after the write. The last test destroys the catalog first, to show that later writes
// find no observation left behind.
class CatalogPreferences : public CatalogFixture {
protected:
    void SetUp() override {
        LMAppManager& cat = catalog();
        cat.awakeFromNib();
        // Both applications sit in one group, with B before A, so the given order is not the
        // alphabetical one.
        cat.setAllApps({{cat.appForPath(bundle("B.app")), cat.appForPath(bundle("A.app"))}});
        cat.loadIconsForApps(cat.allApps1D());
        // Icons that finished loading later would post their own notifications and inflate the
        // counts that analyses() takes.
        drainIconQueue();
    }
    // How many icon analyses an action causes (loaded icons are analysed again at once).
    int analyses(const std::function<void()>& action) {
        int count = 0;
        // The address of the local count identifies the observer. The callback writes to that
        // local, so the observer must be removed before this method returns.
        NotificationCenter::defaultCenter().addObserver(&count, kAppIconChangedNotification,
                                                        [&](const Notification&) { ++count; });
        action();
        NotificationCenter::defaultCenter().removeObserver(&count);
        return count;
    }
};

TEST_F(CatalogPreferences, DefaultsAreRegistered) {
    EXPECT_EQ(prefs.integerForKey("groupContentsSortOrder"), 1);
    EXPECT_EQ(prefs.integerForKey("maxFolderRecursionDepth"), 4);
    EXPECT_TRUE(prefs.boolForKey("sortRunningByLaunchOrder"));
    EXPECT_DOUBLE_EQ(prefs.doubleForKey("colorSortMinSaturation"), 0.14);
    EXPECT_FALSE(prefs.hasUserValue("groupContentsSortOrder")) << "registered, not written";
}

TEST_F(CatalogPreferences, RepeatedSortOrderSortsOnce) {
    ChangeCounter counter(catalog(), {kAllAppsKey, kIncludedAppsKey});
    // The registered value is 1, so the first write is a real change and the second repeats it:
    // one announcement for two writes.
    prefs.setInteger("groupContentsSortOrder", 2);
    prefs.setInteger("groupContentsSortOrder", 2);
    EXPECT_EQ(counter.count(kAllAppsKey), 1);
    EXPECT_EQ(counter.count(kIncludedAppsKey), 1);
    prefs.setInteger("groupContentsSortOrder", 0);
    EXPECT_EQ(counter.count(kAllAppsKey), 2);
}

TEST_F(CatalogPreferences, EachChangedColourSettingReloadsTheIcons) {
    // Two records, so two changed settings give 4 analyses and the three further down give 6.
    const int records = static_cast<int>(catalog().allApps1D().size());
    EXPECT_EQ(analyses([&] {
                  prefs.setDouble("colorSortWrapHue", 0.3);
                  prefs.setDouble("colorSortGrayThreshold", 0.3);
              }),
              2 * records);
    EXPECT_EQ(analyses([&] { prefs.setDouble("colorSortGrayThreshold", 0.3); }), 0) << "repeated value";
    EXPECT_EQ(analyses([&] {
                  prefs.setDouble("colorSortMinSaturation", 0.5);
                  prefs.setDouble("colorSortMinLuminosity", 0.5);
                  prefs.setBool("colorSortGraysBySecondaryColor", true);
              }),
              3 * records);
    EXPECT_FLOAT_EQ(catalog().allApps1D().front()->colorSortParams().colorfulness, 0.5f);
    drainIconQueue();
    // The two icon reads are the ones from the setup, one for each application.
    EXPECT_EQ(icons.started().size(), 2u) << "colour settings re-run the analysis, not the icon read";
}

TEST_F(CatalogPreferences, ResetAnalysesOncePerChangedSetting) {
    prefs.setDouble("colorSortWrapHue", 0.3);
    prefs.setBool("colorSortGraysBySecondaryColor", true);
    const int records = static_cast<int>(catalog().allApps1D().size());
    // Just the two settings changed above are away from their defaults, so the reset causes 2 x 2
    // analyses.
    EXPECT_EQ(analyses([this] { ObservingObject::resetColorSortingOptions(prefs); }), 2 * records);
    EXPECT_DOUBLE_EQ(prefs.doubleForKey("colorSortWrapHue"), 0.0);
    EXPECT_FALSE(prefs.boolForKey("colorSortGraysBySecondaryColor"));
}

TEST_F(CatalogPreferences, RunningOrderRebuildsTheRunningList) {
    // Zed is launched before Abe, so launch order and name order differ and the final check can
    // tell them apart.
    workspace.addRunning("/x/Zed.app");
    workspace.addRunning("/x/Abe.app");
    ChangeCounter counter(catalog(), {kRunningAppsKey});
    prefs.setBool("sortRunningByLaunchOrder", false);
    prefs.setBool("sortRunningByLaunchOrder", false);
    EXPECT_EQ(counter.count(kRunningAppsKey), 1);
    EXPECT_EQ(names(catalog().runningApps()), (std::vector<std::string>{"Abe", "Zed"}));
}

TEST_F(CatalogPreferences, RecursionDepthIsOnlyRemembered) {
    ChangeCounter counter(catalog(), {kAllAppsKey, kRunningAppsKey, kUserAppsKey});
    // 7 differs from the registered 4, so the zero does not come from the repeated-value rule.
    EXPECT_EQ(analyses([&] { prefs.setInteger("maxFolderRecursionDepth", 7); }), 0);
    EXPECT_EQ(counter.count(kAllAppsKey) + counter.count(kRunningAppsKey) + counter.count(kUserAppsKey), 0);
}

TEST_F(CatalogPreferences, SeveralFolderEditsInOnePassGiveOneNotification) {
    int notices = 0;
    NotificationCenter::defaultCenter().addObserver(&notices, kScanPathListChangedNotification,
                                                    [&](const Notification&) { ++notices; });
    prefs.setObject("searchDirectories", Value::array({Value::dictionary({{"path", "/a"}})}));
    prefs.setObject("searchDirectories", Value::array({Value::dictionary({{"path", "/b"}})}));
    prefs.setObject("scanDirectories", Value::array({"/c"}));
    EXPECT_EQ(notices, 0) << "posted when the run loop is idle";
    loop.runPending();
    EXPECT_EQ(notices, 1);
    prefs.setObject("searchDirectories", Value::array({Value::dictionary({{"path", "/b"}})}));
    loop.runPending();
    EXPECT_EQ(notices, 2) << "the folder settings have no repeated-value rule";
    NotificationCenter::defaultCenter().removeObserver(&notices);
}

TEST_F(CatalogPreferences, NoReactionsAfterTheCatalogIsGone) {
    // The observations must go with the catalog, or the writes below would call into a destroyed
    // object.
    manager.reset();
    prefs.setInteger("groupContentsSortOrder", 0);
    prefs.setDouble("colorSortWrapHue", 0.7);
    EXPECT_EQ(prefs.observationCount("groupContentsSortOrder"), 0u);
    EXPECT_EQ(prefs.observationCount("searchDirectories"), 0u);
}

}  // namespace
}  // namespace lumo::testing
