// A writer of the catalog files and the preferences killed at random moments,
// 300 times: every file it leaves parses and is a whole generation, old or new;
// the next start removes the temporary files the kills left and mends the
// favourites pair when a kill fell between its two writes.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>

#include "fakes/CatalogFixture.h"
#include "catalog/AppPathSet.h"
#include "support/Log.h"
#include "tools/CatalogFileGenerations.h"

// Each round spawns a separate writer process on the fixture's folders, kills it after a random
// delay and reads back what it left. Every writer numbers its generations from a start of its own,
// so the number found in a file tells whether it predates the writer or came from it. A fresh
// preferences store and catalog are then opened on the same folders, and the leftovers and the
// favourites are checked again. What they leave on disk is the state the next round starts from,
// so the rounds depend on each other and on their order.
extern char** environ;

namespace lumo::testing {
namespace {

namespace fs = std::filesystem;

class CatalogCrash : public CatalogFixture {
protected:
    std::string prefsFile() const { return temp.file("config/lumo/preferences.plist"); }

    // The argument order is the user folder, the local folder, the preferences file and the first
    // generation. The strings are named locals because argv only points into them and they must
    // live until the spawn returns.
    pid_t startWriter(long long firstGeneration) {
        const std::string generation = std::to_string(firstGeneration), user = folders().user,
                          local = folders().local, prefs = prefsFile();
        char* argv[] = {const_cast<char*>(LUMO_CATALOG_WRITER), const_cast<char*>(user.c_str()),
                        const_cast<char*>(local.c_str()), const_cast<char*>(prefs.c_str()),
                        const_cast<char*>(generation.c_str()), nullptr};
        pid_t pid = -1;
        // posix_spawn returns the error number itself, so zero is the success value here.
        EXPECT_EQ(::posix_spawn(&pid, LUMO_CATALOG_WRITER, nullptr, nullptr, argv, environ), 0);
        return pid;
    }

    // With an error code the iterator of a folder that does not exist is simply empty, so a writer
    // killed before it made its folder counts as 0 leftovers.
    static int leftoversIn(const std::string& folder) {
        int count = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            count += entry.path().filename().string().find(".tmp.") != std::string::npos;
        }
        return count;
    }

    // The generation a whole scan-result file holds; -1 when there is none yet.
    long long generationOfAllApplications() {
        const std::string path = folders().user + "/" + kAllApplicationsFile;
        // -1 also is the starting value of the test's baseline, so a kill before the first write
        // passes.
        if (!fs::exists(path)) return -1;
        PlistReadResult read = readPropertyListFile(path);
        EXPECT_TRUE(read.ok()) << "the scan result parses";
        // -2 equals neither a baseline nor a writer's number, so a damaged file fails the caller's
        // comparison too.
        if (!read.ok() || !read.value.isArray() || read.value.asArray().empty()) return -2;
        const std::string first = read.value[0][0].asString();  // "/gen/G/App0.desktop"
        // Skips the five characters of "/gen/" and stops at the next slash:
        // "/gen/3012/App0.desktop" gives 3012.
        const long long g = std::atoll(first.c_str() + 5);
        // The whole list is built again from the number in its first path, so a file mixing two
        // generations differs somewhere.
        ValueArray expected;
        for (const std::string& p : allApplicationsOfGeneration(g)) expected.emplace_back(p);
        EXPECT_EQ(read.value, Value::array({Value(expected)})) << "a whole generation";
        return g;
    }

    // The number and the text belong to one generation; a text that does not match its number
    // means a mixed file. A file that parses but lacks the number gives -2.
    long long generationOfPreferences() {
        if (!fs::exists(prefsFile())) return -1;
        PlistReadResult read = readPropertyListFile(prefsFile());
        EXPECT_TRUE(read.ok() && read.value.isDictionary()) << "the preferences parse";
        if (!read.ok() || !read.value.contains("writerGeneration")) return -2;
        const long long g = read.value["writerGeneration"].toInteger();
        EXPECT_EQ(read.value["writerText"], preferencesOfGeneration(g).at("writerText")) << "a whole generation";
        return g;
    }

    // A missing file is accepted, since the kill may come before its first write.
    void expectListFile(const std::string& name) {
        const std::string path = folders().user + "/" + name;
        if (!fs::exists(path)) return;
        PlistReadResult read = readPropertyListFile(path);
        EXPECT_TRUE(read.ok() && read.value.isArray()) << name << " parses";
    }

    // Compares membership only: the flat list has an order of its own.
    bool favouritesFilesAgree() {
        const Value bunches = readFile(folders().user, kUserApplicationsFile);
        const Value flat = readFile(folders().user, kUserApplications1DFile);
        return pathSet(bunches) == pathSet(flat);
    }
};

TEST_F(CatalogCrash, AWriterKilledAtRandomLeavesWholeFilesAndTheNextStartMendsTheRest) {
    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> delayMicroseconds(0, 12000);
    long long allGeneration = -1, prefsGeneration = -1;
    int leftovers = 0, disagreements = 0;
    constexpr int kKills = 300;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        // Round 0 starts at 1000, round 1 at 2000, so a number from this writer is at least
        // `first`.
        const long long first = 1000LL * (round + 1);
        const pid_t writer = startWriter(first);
        // Must stop the test: kill() with a pid of 0 or -1 would signal a whole group of
        // processes.
        ASSERT_GT(writer, 0);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(writer, SIGKILL);
        // Waiting reaps the writer and makes sure that it no longer writes when the files are
        // read.
        int status = 0;
        ::waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ran until it was killed";

        // Each file is the one before this writer or one it wrote whole.
        const long long all = generationOfAllApplications();
        EXPECT_TRUE(all == allGeneration || all >= first) << all;
        const long long prefs = generationOfPreferences();
        EXPECT_TRUE(prefs == prefsGeneration || prefs >= first) << prefs;
        for (const char* name : {kExcludedApplicationsFile, kUserApplicationsFile, kUserApplications1DFile})
            expectListFile(name);
        // Counted before the restart below, which removes them.
        leftovers += leftoversIn(folders().user) + leftoversIn(fs::path(prefsFile()).parent_path().string());
        // Only counted: the pair may disagree here, and must agree after the restart.
        disagreements += !favouritesFilesAgree();

        // The next start.
        {
            LogCapture quiet;
            Preferences store(prefsFile());
            // Dropping the old catalog makes the next catalog() call build one that knows only
            // what is on disk.
            manager.reset();
            catalog().rescanAllAppsPrioritizingGroup(-1);
            drainIconQueue();
        }
        EXPECT_EQ(leftoversIn(folders().user), 0);
        EXPECT_EQ(leftoversIn(fs::path(prefsFile()).parent_path().string()), 0);
        // Each bunched record must be in the flat list, and equal counts then rule out strays:
        // three bunched records against four flat ones fails.
        AppPathSet flat(catalog().userApps1D());
        std::size_t inBunches = 0;
        for (const AppList& bunch : catalog().userApps())
            for (const LMAppRef& app : bunch) {
                EXPECT_TRUE(flat.contains(app)) << app->path();
                ++inBunches;
            }
        EXPECT_EQ(inBunches, catalog().userApps1D().size()) << "the favourites agree";
        EXPECT_TRUE(favouritesFilesAgree()) << "and so do their files";
        // The baseline for the next round: if 3012 is left now, the writer starting at 4000 must
        // leave 3012 or at least 4000.
        allGeneration = generationOfAllApplications();  // the start may have written its own
        prefsGeneration = generationOfPreferences();
        // Later rounds would start from the damaged files and only repeat the failure.
        if (::testing::Test::HasFailure()) break;
    }
    // What the kills hit, for the record: a run where no kill fell inside a write
    // would have tested little.
    std::printf("%d kills: %d temporary files left, %d half-written favourites pairs\n", kKills, leftovers,
                disagreements);
}

}  // namespace
}  // namespace lumo::testing
