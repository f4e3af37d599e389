// The team that runs bursts of parallel work on kept helpers: each index once, the
// caller free to drop what the work touched as soon as forEach returns, and helpers
// that wake for a burst after a long sleep as well as right after the last one.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/ThreadPriority.h"
#include "support/WorkerTeam.h"

namespace lumo::testing {
namespace {

std::size_t processors() { return std::max(1u, std::thread::hardware_concurrency()); }

// Runs one burst of `count` and checks that every index ran exactly once. The
// counters live on this frame only: a helper still at work after forEach returned
// would write into a dead frame (the sanitizer build reports it).
void expectEachIndexOnce(WorkerTeam& team, std::size_t count) {
    std::vector<std::atomic<int>> runs(count);
    team.forEach(count, [&](std::size_t i) { runs[i].fetch_add(1, std::memory_order_relaxed); });
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << "index " << i << " of " << count;
}

TEST(WorkerTeam, EveryIndexRunsOnceInBurstsOfAnySizeWhereverTheHelpersAre) {
    using std::chrono::milliseconds;
    struct Case {
        std::size_t threads;
        milliseconds pause;     // between bursts: 0 finds the helpers looking, 20 asleep...
        milliseconds idleTime;  // ... or ended, when it is shorter
    };
    for (const Case& c : {Case{1, milliseconds(0), milliseconds(2000)}, Case{8, milliseconds(0), milliseconds(2000)},
                          Case{8, milliseconds(20), milliseconds(2000)}, Case{3, milliseconds(20), milliseconds(2000)},
                          Case{8, milliseconds(20), milliseconds(1)}}) {
        SCOPED_TRACE("threads " + std::to_string(c.threads) + ", pause " + std::to_string(c.pause.count()) +
                     " ms, idle time " + std::to_string(c.idleTime.count()) + " ms");
        WorkerTeam team(c.threads, c.idleTime);
        EXPECT_EQ(team.liveHelperCount(), 0u) << "helpers start with the first burst";
        for (std::size_t count : {0, 1, 2, 7, 100, 1000, 3, 64}) {
            expectEachIndexOnce(team, count);
            std::this_thread::sleep_for(c.pause);
        }
        if (c.pause.count() == 0) {
            for (int burst = 0; burst < 300; ++burst) expectEachIndexOnce(team, 5 + burst % 40);
        }
        EXPECT_EQ(team.threadCount(), std::min(c.threads, processors()));
    }
}

TEST(WorkerTeam, HelpersEndAfterTheIdleTimeAndAWholeTeamComesBackForTheNextBurst) {
    if (processors() < 2) GTEST_SKIP() << "one processor: the team is the caller alone";
    WorkerTeam team(4, std::chrono::milliseconds(200));  // long beside the checks right after a burst
    expectEachIndexOnce(team, 100);
    EXPECT_EQ(team.liveHelperCount(), team.threadCount() - 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (team.liveHelperCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(team.liveHelperCount(), 0u);
    expectEachIndexOnce(team, 100);
    EXPECT_EQ(team.liveHelperCount(), team.threadCount() - 1);
}

TEST(WorkerTeam, HelpersShareTheWorkAtBackgroundPriorityAndLeaveTheCallersAlone) {
    if (processors() < 2) GTEST_SKIP() << "one processor: the team is the caller alone";
    const int callerNiceness = currentThreadNiceness();
    WorkerTeam team(4);
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::set<std::thread::id> ran;
    std::vector<int> helperNiceness;
    team.forEach(64, [&](std::size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // long enough for every helper to wake
        std::lock_guard lock(mutex);
        ran.insert(std::this_thread::get_id());
        if (std::this_thread::get_id() != caller) helperNiceness.push_back(currentThreadNiceness());
    });
    EXPECT_GT(ran.size(), 1u) << "the helpers took part";
    EXPECT_TRUE(ran.count(caller)) << "the caller takes its share";
    EXPECT_EQ(team.liveHelperCount(), team.threadCount() - 1);
    EXPECT_EQ(currentThreadNiceness(), callerNiceness);
    for (int value : helperNiceness) EXPECT_EQ(value, std::max(callerNiceness, kBackgroundNiceness));
}

// Started, a burst runs on the helpers while the caller goes on; finish (or the next
// start) runs what is left and waits for the rest.
TEST(WorkerTeam, AStartedBurstRunsWhileTheCallerGoesOnAndEndsAtFinishOrTheNextStart) {
    if (processors() < 2) GTEST_SKIP() << "one processor: the team is the caller alone";
    WorkerTeam team(4);
    std::atomic<bool> callerWentOn{false}, sawCallerGoOn{false};
    std::vector<std::atomic<int>> first(300), second(50);
    team.start(first.size(), [&](std::size_t i) {
        if (i == 0) {  // blocks its thread until the caller is back from start, 5 s at most
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!callerWentOn && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            sawCallerGoOn = callerWentOn.load();
        }
        ++first[i];
    });
    callerWentOn = true;
    team.start(second.size(), [&](std::size_t i) { ++second[i]; });
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i].load(), 1) << "first burst, index " << i;
    EXPECT_TRUE(sawCallerGoOn) << "start returned before the burst had run";
    team.finish();
    for (std::size_t i = 0; i < second.size(); ++i) ASSERT_EQ(second[i].load(), 1) << "second burst, index " << i;
    team.finish();  // nothing running: returns at once
}

// Wherever the failing index runs, the caller gets the exception after the burst,
// and the team runs the next burst whole.
TEST(WorkerTeam, AnExceptionFromTheWorkReachesTheCallerAndTheTeamGoesOn) {
    WorkerTeam team(8);
    for (std::size_t failing : {0, 37, 199}) {
        std::atomic<int> ran{0};
        EXPECT_THROW(team.forEach(200,
                                  [&](std::size_t i) {
                                      if (i == failing) throw std::runtime_error("broken entry");
                                      ++ran;
                                  }),
                     std::runtime_error);
        EXPECT_LT(ran.load(), 200);
        expectEachIndexOnce(team, 200);
    }
}

TEST(WorkerTeam, EndsAtOnceWhetherItsHelpersSleepOrStillLookForWork) {
    for (auto pause : {std::chrono::milliseconds(0), std::chrono::milliseconds(20)}) {
        auto team = std::make_unique<WorkerTeam>(8);
        expectEachIndexOnce(*team, 200);
        std::this_thread::sleep_for(pause);
        // A helper that missed the end would keep the join waiting: far beyond any wake-up.
        const auto start = std::chrono::steady_clock::now();
        team.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}

}  // namespace
}  // namespace lumo::testing
