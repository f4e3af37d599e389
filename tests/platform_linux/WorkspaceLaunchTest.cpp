// Launching desktop entries through GIO: arguments arrive intact, the field
// codes decide how many processes run, missing documents are left out, and
// every way an application can be missing is reported as not found.

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "fixtures/workspace/WorkspaceDesktop.h"
#include "platform/linux/GioLauncher.h"
#include "platform/linux/LaunchDocuments.h"

namespace lumo {
namespace {

using testing::WorkspaceDesktop;
using Records = std::vector<std::vector<std::string>>;

// File names a shell would split, expand or take for an option.
const std::vector<std::string> kAwkwardNames = {
    "two words.txt", "it's \"quoted\".txt", "semi;colon.txt", "$(touch pwned).txt", "line\nbreak.txt", "-leading-dash.txt",
};

// Launches entries of the shared desktop tree, whose programs write down the arguments they got. A
// record is the argument list of one process, so the number of records tells how many processes
// ran and their content tells whether the names survived.
class WorkspaceLaunchTest : public ::testing::Test {
protected:
    WorkspaceDesktop& desktop = WorkspaceDesktop::shared();
    GioLauncher launcher;

    // The paths come back in the order of the name list, which is also the order a single process
    // must receive them in.
    std::vector<std::string> awkwardDocuments(const std::string& folder) {
        std::vector<std::string> paths;
        for (const auto& name : kAwkwardNames) paths.push_back(desktop.write(folder + "/" + name, "text\n"));
        return paths;
    }

    // Looks again until at least `processes` records are there. When the wait runs out, it still
    // returns the last look, so that the caller's comparison shows what did arrive.
    Records waitForRecords(const std::string& name, size_t processes) {
        Records found;
        testing::pumpUntil([&] {
            found = desktop.records(name);
            return found.size() >= processes;
        });
        return found;
    }
};

TEST_F(WorkspaceLaunchTest, AllFilesFieldCodeGivesOneProcessWithEveryNameIntact) {
    desktop.clearRecords("record-files");
    auto documents = awkwardDocuments("docs-all");

    LaunchResult result = launcher.launch(desktop.entry("record-files"), documents);

    ASSERT_TRUE(result.ok()) << result.message;
    Records records = waitForRecords("record-files", 1);
    ASSERT_EQ(records.size(), 1u);
    // Compares order and content: a name split at its space or line break would give more
    // arguments than documents.
    EXPECT_EQ(records[0], documents);
    EXPECT_FALSE(std::filesystem::exists("pwned).txt"));
    EXPECT_FALSE(std::filesystem::exists(desktop.file("docs-all/pwned")));
}

TEST_F(WorkspaceLaunchTest, SingleFileFieldCodeGivesOneProcessPerFile) {
    desktop.clearRecords("record-file");
    auto documents = awkwardDocuments("docs-each");

    LaunchResult result = launcher.launch(desktop.entry("record-file"), documents);

    ASSERT_TRUE(result.ok()) << result.message;
    Records records = waitForRecords("record-file", documents.size());
    Records expected;
    for (const auto& path : documents) expected.push_back({path});
    // Separate processes finish in any order, so the comparison is made on sorted lists. The
    // documents start with "two words.txt", but sorted by path "$(touch pwned).txt" comes first
    // and "two words.txt" last.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(records, expected);
}

TEST_F(WorkspaceLaunchTest, URLReachesAnApplicationThatTakesURLs) {
    desktop.clearRecords("record-uris");
    // The escape, the ampersand, the semicolon and the command substitution would all change if
    // the URL went through a shell or were escaped a second time.
    const std::string url = "lumo-test://host/a%20b?x=1&y=$(id);z";

    LaunchResult result = launcher.launch(desktop.entry("record-uris"), {url});

    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(waitForRecords("record-uris", 1), Records({{url}}));
}

TEST_F(WorkspaceLaunchTest, LaunchWithoutDocumentsPassesNoArguments) {
    desktop.clearRecords("record-files");

    ASSERT_TRUE(launcher.launch(desktop.entry("record-files"), {}).ok());

    // The outer list holds one empty list: one process ran and got no arguments. An empty outer
    // list would mean that no process ran.
    EXPECT_EQ(waitForRecords("record-files", 1), Records({{}}));
}

TEST_F(WorkspaceLaunchTest, DocumentsThatDoNotExistAreLeftOut) {
    desktop.clearRecords("record-files");
    const std::string present = desktop.write("docs-missing/present.txt", "x");
    const std::string absent = desktop.file("docs-missing/absent.txt");
    // A missing file must be noticed in its URI form too, not only as a plain path.
    const std::string absentURI = "file://" + desktop.file("docs-missing/also-absent.txt");

    LaunchResult result = launcher.launch(desktop.entry("record-files"), {absent, present, absentURI});

    ASSERT_TRUE(result.ok()) << result.message;
    // Two of three documents are missing, yet the launch succeeds and the one process gets only
    // the file that is there.
    EXPECT_EQ(waitForRecords("record-files", 1), Records({{present}}));
}

TEST(WorkspaceLaunchDocumentsTest, PathsBecomeFileURIsAndURLsStayAsGiven) {
    testing::TempFolder folder;
    // The space must become %20 and the hash sign %23; left as it is, the hash sign would start a
    // fragment and cut the file name short.
    const std::string spaced = folder.write("a b#c.txt", "x");
    struct Case {
        std::string document;
        std::vector<std::string> uris;
        std::vector<std::string> missing;
    } cases[] = {
        {spaced, {"file://" + folder.path() + "/a%20b%23c.txt"}, {}},
        {"file://" + folder.path() + "/a%20b%23c.txt", {"file://" + folder.path() + "/a%20b%23c.txt"}, {}},
        {"https://example.org/x?y=1", {"https://example.org/x?y=1"}, {}},
        {folder.file("gone.txt"), {}, {folder.file("gone.txt")}},
        {"", {}, {}},
    };
    // Each document is converted alone, so both lists speak of that document only. The empty
    // string must end up in neither of them.
    for (const auto& c : cases) {
        LaunchDocuments docs = launchDocumentsFor({c.document});
        EXPECT_EQ(docs.uris, c.uris) << c.document;
        EXPECT_EQ(docs.missing, c.missing) << c.document;
    }
}

TEST_F(WorkspaceLaunchTest, EveryMissingApplicationIsReportedAsNotFound) {
    struct Case {
        const char* what;
        std::string entry;
    } cases[] = {
        {"no entry file", desktop.file("data/applications/nothing-here.desktop")},
        {"a folder, not an entry", desktop.applications()},
        {"empty path", ""},
        {"program not installed", desktop.entry("missing-program")},
        {"program cannot be executed", desktop.entry("no-interpreter")},
    };
    // The cases fail at different points, from an entry that cannot be read to a program that
    // cannot be started, but the caller must see the same status and code for each.
    for (const auto& c : cases) {
        LaunchResult result = launcher.launch(c.entry, {});
        EXPECT_EQ(result.status, LaunchStatus::NotFound) << c.what;
        EXPECT_EQ(result.errorCode, -43) << c.what;
    }
}

TEST_F(WorkspaceLaunchTest, ProgramRemovedAfterTheEntryWasReadIsNotFound) {
    // The program has to exist and be executable at first, because GIO refuses to load an entry
    // whose Exec program it cannot find.
    const std::string program = desktop.write("bin/vanishing", "#!/bin/sh\nexit 0\n");
    ::chmod(program.c_str(), 0755);
    const std::string entry = desktop.write("elsewhere/vanishing.desktop",
                                            "[Desktop Entry]\nType=Application\nName=V\nExec=" + program + "\n");
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
    ASSERT_NE(info, nullptr);
    std::filesystem::remove(program);

    // Launching from the info already read skips the reading of the entry, so the missing program
    // shows only at the start itself. The test keeps its own reference and releases it afterwards.
    LaunchResult result = launcher.launchInfo(info, {});
    g_object_unref(info);

    EXPECT_EQ(result.status, LaunchStatus::NotFound);
    EXPECT_EQ(result.errorCode, -43);
}

TEST_F(WorkspaceLaunchTest, LaunchedApplicationRunsInASessionOfItsOwn) {
    // A file left by an earlier run would be read as the answer of this launch.
    std::filesystem::remove(desktop.file("session"));

    ASSERT_TRUE(launcher.launch(desktop.entry("session"), {}).ok());

    std::string line;
    // Opens the file anew at each look; the condition stays false while the file is missing or
    // still empty.
    ASSERT_TRUE(testing::pumpUntil([&] {
        std::ifstream in(desktop.file("session"));
        return bool(std::getline(in, line));
    }));
    pid_t pid = 0, session = 0;
    std::istringstream(line) >> pid >> session;
    // The leader of a session has a process id equal to the session id, so a line such as "4711
    // 4711" passes and "4711 4000" does not.
    EXPECT_EQ(session, pid) << "leads its own session";
    EXPECT_NE(session, ::getsid(0)) << "a signal to Lumo's session does not reach it";
}

TEST_F(WorkspaceLaunchTest, LaunchesFromSeveralThreadsAtOnce) {
    desktop.clearRecords("record-file");
    std::vector<std::string> documents;
    // The names 0 to 5 are already in sorted order, so the expected records below need no sorting.
    for (int i = 0; i < 6; ++i) documents.push_back(desktop.write("docs-threads/" + std::to_string(i), "x"));
    // Sized before the threads start: each thread writes only its own element and the vector never
    // moves, so no lock is needed.
    std::vector<LaunchResult> results(documents.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < documents.size(); ++i)
        threads.emplace_back([&, i] { results[i] = launcher.launch(desktop.entry("record-file"), {documents[i]}); });
    // This thread runs no main loop while it joins, so a launch that waited for that loop would
    // never return.
    for (auto& t : threads) t.join();

    for (const auto& r : results) EXPECT_TRUE(r.ok()) << r.message;
    Records expected;
    for (const auto& d : documents) expected.push_back({d});
    EXPECT_EQ(waitForRecords("record-file", documents.size()), expected);
}

}  // namespace
}  // namespace lumo
