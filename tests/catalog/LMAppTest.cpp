// The application record: identity, letters, keywords, attributes, the archived
// form, icons and the process operations through a fake workspace.

#include <gtest/gtest.h>

#include <thread>

#include "fakes/CatalogFixture.h"
#include "catalog/LMApp.h"
#include "support/Log.h"
#include "support/NotificationCenter.h"
#include "support/RecordingCanvas.h"

namespace lumo::testing {
namespace {

// Each pair gives two spellings to the constructor and compares the resulting records, so identity
// rests on the standardized path and not on the text passed in.
TEST(LMAppIdentity, StandardizedPathsMakeEqualRecords) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // Standardizing resolves "." and "..", collapses doubled slashes and drops a trailing one. A
    // ".." at the root goes nowhere, so "/../Applications/Mail.app" ends as
    // "/Applications/Mail.app". Letter case is kept, which is why "mail.app" is another record.
    const Case cases[] = {
        {"/Applications/Mail.app", "/Applications/../Applications/Mail.app", true},
        {"/Applications/Mail.app", "/Applications/Mail.app/", true},
        {"/Applications/Mail.app", "/Applications/./Mail.app", true},
        {"/Applications/Mail.app", "//Applications//Mail.app", true},
        {"/Applications/Mail.app", "/Applications/mail.app", false},
        {"/Applications/Mail.app", "/../Applications/Mail.app", true},
    };
    for (const Case& c : cases) {
        LMApp a(c.a), b(c.b);
        EXPECT_EQ(a.isEqual(&b), c.equal) << c.a << " vs " << c.b;
        // Equal records must have equal hashes, or hashed containers would hold one application
        // twice. Unequal records may collide, so nothing is asked of them.
        if (c.equal) {
            EXPECT_EQ(a.hash(), b.hash());
        }
    }
    LMApp mail("/Applications/Mail.app");
    EXPECT_FALSE(mail.isEqual(nullptr));
    EXPECT_TRUE(mail.isEqual(&mail));
}

TEST(LMAppIdentity, TildeExpandsToHome) {
    // HOME is set to a fixed value so that the expected path does not depend on the account
    // running the test.
    ScopedEnv home("HOME", "/home/ann");
    EXPECT_EQ(LMApp("~/Applications/Chess.app").path(), "/home/ann/Applications/Chess.app");
}

TEST(LMAppIdentity, NameAndUrlFromPath) {
    LMApp app("/usr/share/applications/My App.desktop");
    // The name drops the extension while the file name keeps it. The URL percent-encodes the
    // space, and the description is simply the path.
    EXPECT_EQ(app.name(), "My App");
    EXPECT_EQ(app.fileName(), "My App.desktop");
    EXPECT_EQ(app.url(), "file:///usr/share/applications/My%20App.desktop");
    EXPECT_EQ(app.description(), app.path());
}

TEST(LMAppLetters, LetterSetsOfNames) {
    // A set holds the lower-cased characters that begin a part of the name, in the order first met
    // and without repeats. "Adobe Photoshop CS6" gives a, p, c and 6: the S continues a run of
    // capitals and is skipped. Digits count even inside a run, so "X11" gives x and 1, the second
    // 1 being a repeat. A leading letter outside ASCII adds nothing, and the "lan" after it does
    // not start a new part.
    const std::pair<const char*, const char*> cases[] = {
        {"Adobe Photoshop CS6", "apc6"}, {"iTunes", "it"},   {"QuickTime Player", "qtp"}, {"1Password", "1p"},
        {"Xcode-beta", "xb"},            {"App_Store", "as"}, {"OmniGraffle 5", "og5"},    {"X11", "x1"},
        {"VLC", "v"},                    {"HTMLEditor", "he"}, {"PDFpen", "p"},            {"MPlayerX", "mlx"},
        {"\xC3\x89lan", ""},             {"IDLE", "i"},       {"IDEa", "ie"},              {"", ""},
        {"a.b\tc\nd", "abcd"},           {"0123456789 9", "0123456789"},
    };
    for (const auto& [name, letters] : cases) EXPECT_EQ(LMApp::lettersForName(name), letters) << name;
}

TEST(LMAppLetters, ContainsLetterIsExactAndNeedsALetterSet) {
    LMApp app("/Applications/Adobe Photoshop.app");
    EXPECT_FALSE(app.containsLetter('a')) << "no letter set before the icon parameters are set";
    // The set is filled by this call, not by the constructor, so a search by letter finds nothing
    // in a record that has not been through it.
    app.findLetters();
    EXPECT_TRUE(app.containsLetter('a'));
    EXPECT_TRUE(app.containsLetter('p'));
    // The set is lower case and the lookup does not fold its argument, so callers must pass a
    // lower-case letter.
    EXPECT_FALSE(app.containsLetter('A'));
    EXPECT_FALSE(app.containsLetter(0));
    // The name contains a "d", but only letters that begin a part are in the set.
    EXPECT_FALSE(app.containsLetter('d'));
}

TEST(LMAppAttributes, EmptyKeysAndNullValuesAreIgnored) {
    LMApp app("/Applications/Mail.app");
    EXPECT_TRUE(app.attributes().empty()) << "a record no attribute was set on";
    EXPECT_TRUE(app.attributeForKey("kMDItemLastUsedDate").isNull());
    app.setAttribute(Value(), "kMDItemLastUsedDate");
    EXPECT_TRUE(app.attributes().empty()) << "a null value makes no attribute";
    app.setAttribute(Value(Date{12.0}), "kMDItemLastUsedDate");
    EXPECT_EQ(app.attributeForKey("kMDItemLastUsedDate"), Value(Date{12.0}));
    // A null does not erase what is stored: the date 12.0 set before survives, so this setter
    // cannot be used to remove an attribute.
    app.setAttribute(Value(), "kMDItemLastUsedDate");
    EXPECT_EQ(app.attributeForKey("kMDItemLastUsedDate"), Value(Date{12.0}));
    // An empty key is dropped even with a real value, which the count of 1 below confirms.
    app.setAttribute(Value("x"), "");
    EXPECT_TRUE(app.attributeForKey("").isNull());
    EXPECT_EQ(app.attributes().size(), 1u);
    EXPECT_TRUE(app.attributeForKey("absent").isNull());
}

TEST(LMAppArchive, DecodedRecordHasOnlyThePath) {
    LMApp original("/Applications/Mail.app");
    Value archive = original.encode();
    // The whole archive is compared, so adding a field to the encoded form fails here. Letters,
    // attributes and icon are not stored and have to be found again after decoding.
    EXPECT_EQ(archive, Value::dictionary({{"ivDict", Value::dictionary({{"path", "/Applications/Mail.app"}})}}));
    LMAppRef decoded = LMApp::decode(archive);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->path(), "/Applications/Mail.app");
    // A decoded record starts with the not-found image, unlike one made with services, which
    // starts with the dot.
    EXPECT_EQ(decoded->icon(), LMApp::notFoundImage());
    EXPECT_TRUE(decoded->attributes().empty());
    EXPECT_TRUE(decoded->letters().empty());
    // With a number where the inner dictionary belongs, decoding returns null instead of a record
    // with an empty path, so callers must check the result.
    EXPECT_EQ(LMApp::decode(Value::dictionary({{"ivDict", Value(3)}})), nullptr);
}

class LMAppWithServices : public CatalogFixture {
protected:
    // Passing the fixture's services makes names, icons and process calls go to its fakes, whose
    // recorded calls the tests below inspect.
    LMAppRef record(const std::string& path) { return LMApp::make(path, services); }
};

TEST_F(LMAppWithServices, NameComesFromTheDesktopOnceThenFromTheFileName) {
    const std::string path = "/usr/share/applications/org.gnome.Calculator.desktop";
    bundleInfo.displayNames[path] = "Calculator";
    LMAppRef app = record(path);
    EXPECT_EQ(app->name(), "Calculator");
    EXPECT_EQ(app->name(), "Calculator");
    EXPECT_EQ(bundleInfo.calls, 1) << "sorting asks for the name often: read it once";
    // The fake has no display name for this path, so the record falls back to the file name
    // without its extension.
    EXPECT_EQ(record("/usr/share/applications/unknown.desktop")->name(), "unknown");
}

TEST_F(LMAppWithServices, SetPathStandardizesAndLoadsTheNewBundle) {
    LMAppRef app = record(appPath("Old.app"));
    EXPECT_EQ(app->icon(), LMApp::dotImage()) << "the placeholder until a load";
    // The trailing slash disappears in standardizing, which leaves the path the record already
    // has, so no load is queued. The queue is drained before the check so that a late load would
    // still be noticed.
    app->setPath(appPath("Old.app/"));
    drainIconQueue();
    EXPECT_TRUE(icons.started().empty()) << "the same path after standardizing: nothing";
    const std::string moved = bundle("New.app");
    app->setPath(moved + "/.");
    // No icon parameters were set here: changing the path is enough to queue the load. The loader
    // receives the standardized path, without the "/." suffix.
    drainIconQueue();
    EXPECT_EQ(app->path(), moved);
    EXPECT_EQ(app->name(), "New");
    EXPECT_EQ(icons.started(), std::vector<std::string>{moved});
    EXPECT_TRUE(app->hasLoadedIcon());
}

TEST(LMAppImages, PlaceholderAndNotFoundAreDrawnPictures) {
    for (const auto& [image, name] : {std::pair{LMApp::dotImage(), "dot"}, std::pair{LMApp::notFoundImage(), "notfound"}}) {
        ASSERT_TRUE(image);
        EXPECT_EQ(image->name(), name);
        ASSERT_TRUE(image->picture());
        EXPECT_FALSE(image->picture()->ops().empty());
        EXPECT_GT(image->size().width, 0);
    }
    // Other tests compare a record's icon with these images directly, which works only while each
    // call returns the same image.
    EXPECT_EQ(LMApp::dotImage(), LMApp::dotImage()) << "made once";
}

TEST_F(LMAppWithServices, ExcludedKeywordsIgnoreCase) {
    const std::pair<const char*, bool> cases[] = {
        {"/Applications/Foo Uninstaller.app", true},
        {"/Applications/FOOUPDATER.app", true},
        {"/Applications/Mail.app", false},
    };
    // With an empty word list the flagged cases below would fail without showing why, so the list
    // is checked first.
    ASSERT_FALSE(LMApp::excludedNameSubstrings().empty());
    for (const auto& [path, flagged] : cases) {
        LMAppRef app = record(path);
        // This call computes the flag and the query after it only reads the result. Words match
        // anywhere in the name, so "FOOUPDATER" is flagged although no space sets the word apart.
        app->findExcludedStringsInName();
        EXPECT_EQ(app->containsExcludedKeywords(), flagged) << path;
    }
}

// Case is ignored the Unicode way: full case folding of the name and of the words.
TEST_F(LMAppWithServices, ExcludedKeywordsFoldBeyondAscii) {
    setResourceFolder(temp.file("words"));
    // The word list is cached once read. It must be forgotten after the folder changes, or the
    // cases would be tested against the words of an earlier test.
    LMApp::forgetExcludedNameSubstrings();
    temp.write("words/ExcludedNameSubstrings.plist", toXmlPropertyList(Value::array({"Straße", "ÉDITEUR"})));
    const std::pair<const char*, bool> cases[] = {
        {"/Applications/STRASSE Karte.app", true},  // ß folds to ss
        {"/Applications/éditeur de texte.app", true},
        {"/Applications/Editeur.app", false},  // an accent is not a case
        {"/Applications/Strase.app", false},
    };
    for (const auto& [path, flagged] : cases) {
        LMAppRef app = record(path);
        app->findExcludedStringsInName();
        EXPECT_EQ(app->containsExcludedKeywords(), flagged) << path;
    }
}

TEST_F(LMAppWithServices, MissingKeywordListFlagsNothingAndIsTriedAgain) {
    setResourceFolder(temp.file("no-resources"));
    LMApp::forgetExcludedNameSubstrings();
    LMAppRef app = record("/Applications/Foo Uninstaller.app");
    app->findExcludedStringsInName();
    EXPECT_FALSE(app->containsExcludedKeywords());
    temp.write("no-resources/ExcludedNameSubstrings.plist", toXmlPropertyList(Value::array({"uninstall"})));
    // The cache is not cleared this time: a failed read is not remembered, so the file just
    // written is found. The flag is also computed afresh, and the same record goes from unflagged
    // to flagged.
    app->findExcludedStringsInName();
    EXPECT_TRUE(app->containsExcludedKeywords());
}

TEST_F(LMAppWithServices, ProcessOperationsFindTheRunningProcess) {
    const std::string path = "/usr/share/applications/mail.desktop";
    LMAppRef app = record(path);
    std::int64_t pid = 0;
    // The non-zero start values show that a failed lookup clears the serial number instead of
    // leaving the caller's old contents in it.
    ProcessSerialNumber psn{7, 7};
    EXPECT_FALSE(app->pid(pid));
    EXPECT_FALSE(app->psn(psn));
    EXPECT_EQ(psn.highLongOfPSN, 0u);
    EXPECT_EQ(psn.lowLongOfPSN, 0u);
    EXPECT_FALSE(app->activate());
    EXPECT_FALSE(app->isVisible());
    app->show();
    app->hide();
    app->quit();
    EXPECT_TRUE(workspace.calls.empty()) << "nothing happens to an application that is not running";

    // Another application is added first, so a lookup that took the first running process instead
    // of matching the path would return the wrong id.
    workspace.addRunning("/usr/share/applications/other.desktop");
    workspace.addRunning(path);
    EXPECT_TRUE(app->pid(pid));
    EXPECT_EQ(pid, 101);
    EXPECT_TRUE(app->psn(psn));
    EXPECT_EQ(psn.lowLongOfPSN, 101u);
    EXPECT_TRUE(app->isVisible());
    // A hidden application still counts as running: it is not visible, yet the show, hide,
    // activate and quit calls below still reach the workspace.
    workspace.hiddenPaths.insert(path);
    EXPECT_FALSE(app->isVisible());
    app->show();
    app->hide();
    EXPECT_TRUE(app->activate());
    app->quit();
    app->revealInFinder();
    // Process operations are addressed by process id, revealing by path. The list is complete, so
    // the id and visibility queries above added no entry.
    EXPECT_EQ(workspace.calls,
              (std::vector<std::string>{"show 101", "hide 101", "activate 101", "quit 101", "reveal " + path}));
}

TEST_F(LMAppWithServices, RemoverHandOffNeedsAnIdentifier) {
    LMAppRef app = record("/Applications/Mail.app");
    EXPECT_FALSE(app->sendForDeletionWithAppBundleIdentifier(""));
    EXPECT_TRUE(workspace.calls.empty());
    EXPECT_TRUE(app->sendForDeletionWithAppBundleIdentifier("net.example.Remover"));
    EXPECT_EQ(workspace.calls, (std::vector<std::string>{"openWith /Applications/Mail.app net.example.Remover"}));
    // With an identifier given, the result is the workspace's own answer, so a refusal there
    // reaches the caller.
    workspace.openWithIdentifierResult = false;
    EXPECT_FALSE(app->sendForDeletionWithAppBundleIdentifier("net.example.Remover"));
}

TEST_F(LMAppWithServices, AcceptanceQueries) {
    LMAppRef app = record("/Applications/Viewer.app");
    workspace.canOpen.insert({"/Applications/Viewer.app", "/tmp/a.png"});
    EXPECT_TRUE(app->canAcceptURL("/tmp/a.png"));
    EXPECT_FALSE(app->canAcceptURL("/tmp/a.txt"));
    EXPECT_FALSE(app->prefersURL("/tmp/a.png"));
    // One match anywhere in the preferred list is enough, and entries are standardized before
    // comparing: "/Applications/./Viewer.app" in second place still matches this record.
    workspace.preferring = {"/Applications/Other.app", "/Applications/./Viewer.app"};
    EXPECT_TRUE(app->prefersURL("/tmp/a.png"));
}

TEST_F(LMAppWithServices, LaunchDocumentsComeFromThePasteboard) {
    LMAppRef app = record("/Applications/Viewer.app");
    LaunchPasteboard both;
    // File names win over a URL on the same pasteboard, and each is standardized:
    // "/tmp/x/../a.png" is opened as "/tmp/a.png". The URL is used, unchanged, only when there are
    // no file names.
    both.fileNames = std::vector<std::string>{"/tmp/x/../a.png", "/tmp/b.png/"};
    both.url = "https://example.org/";
    LaunchPasteboard urlOnly;
    urlOnly.url = "https://example.org/";
    LaunchPasteboard nothing;
    EXPECT_TRUE(app->launchWithPasteboard(&both));
    EXPECT_TRUE(app->launchWithPasteboard(&urlOnly));
    // An empty pasteboard and a null one both launch the application without documents; neither
    // counts as a failure.
    EXPECT_TRUE(app->launchWithPasteboard(&nothing));
    EXPECT_TRUE(app->launchWithPasteboard(nullptr));
    std::vector<FakeWorkspace::Launch> launches = workspace.launches();
    ASSERT_EQ(launches.size(), 4u);
    EXPECT_EQ(launches[0].documents, (std::vector<std::string>{"/tmp/a.png", "/tmp/b.png"}));
    EXPECT_EQ(launches[1].documents, (std::vector<std::string>{"https://example.org/"}));
    EXPECT_TRUE(launches[2].documents.empty());
    EXPECT_TRUE(launches[3].documents.empty());
    EXPECT_EQ(launches[0].appPath, "/Applications/Viewer.app");
}

TEST_F(LMAppWithServices, FailedLaunchReportsOnTheMainThread) {
    struct Case {
        LaunchResult result;
        const char* logged;
        int missingNotices;
    };
    // Both failures are logged with their code, but only NotFound posts the missing notice and
    // calls the hook. A launch that was merely denied does not mark the application as missing.
    const Case cases[] = {
        {{LaunchStatus::NotFound, -43, "gone"}, "LSOpenCFURLRef() returned err: -43 for URL: file:///Applications/Gone.app", 1},
        {{LaunchStatus::Failed, 5, "denied"}, "LSOpenCFURLRef() returned err: 5 for URL: file:///Applications/Gone.app", 0},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the first case's log line from satisfying the second
        // one's wait.
        LogCapture log;
        workspace.setLaunchResult(c.result);
        int hookCalls = 0;
        LMApp::setOpenUntitledHook([&] { ++hookCalls; });
        LMAppRef app = record("/Applications/Gone.app");
        int notices = 0;
        bool onMain = true;
        const std::thread::id mainThread = std::this_thread::get_id();
        NotificationCenter::defaultCenter().addObserver(this, kAppIsMissingNotification, [&](const Notification& n) {
            ++notices;
            // One delivery on another thread turns this false for good, so a later correct one
            // cannot hide it.
            onMain = onMain && std::this_thread::get_id() == mainThread;
            EXPECT_EQ(n.object, app.get());
        });
        app->launchInBackground(std::nullopt);
        // The launch returns before its outcome is known, so the loop is run until the error line
        // appears.
        ASSERT_TRUE(loop.runUntil([&] { return log.contains("LSOpenCFURLRef"); }));
        loop.runUntil([&] { return notices >= c.missingNotices; });
        // When no notice is expected, the wait above ends at once. Running what is still pending
        // gives an unwanted or second notice the chance to arrive before the exact counts are
        // checked.
        loop.runPending();
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        EXPECT_EQ(notices, c.missingNotices);
        EXPECT_EQ(hookCalls, c.missingNotices);
        EXPECT_TRUE(onMain);
        // The observer and the hook hold references to this iteration's locals, so both must be
        // removed before the iteration ends.
        NotificationCenter::defaultCenter().removeObserver(this);
        LMApp::setOpenUntitledHook(nullptr);
    }
}

}  // namespace
}  // namespace lumo::testing
