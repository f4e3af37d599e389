/*
 * Checks delivery by a NotificationCenter, both at once through post() and later through
 * enqueueWhenIdle(), which waits for the main run loop. Observers are identified by address, so
 * the tests use plain local ints as observers and senders. The handlers count their calls by
 * reference to locals.
 */
#include "support/NotificationCenter.h"

#include <gtest/gtest.h>

#include "support/ManualRunLoop.h"

namespace lumo {
namespace {

// The main run loop is a process-wide setting. TearDown clears it while loop still exists, so it
// does not outlive the fixture.
struct NotificationCenterTest : ::testing::Test {
    ManualRunLoop loop;
    NotificationCenter center;
    void SetUp() override { RunLoop::setMain(&loop); }
    void TearDown() override { RunLoop::setMain(nullptr); }
};

TEST_F(NotificationCenterTest, SubscribingTwiceDeliversOnce) {
    int observer = 0, calls = 0;
    center.addObserver(&observer, "N_AppIconChanged", [&](const Notification&) { ++calls; });
    center.addObserver(&observer, "N_AppIconChanged", [&](const Notification&) { ++calls; });
    center.post("N_AppIconChanged");
    EXPECT_EQ(calls, 1);
    center.removeObserver(&observer);
    center.post("N_AppIconChanged");
    EXPECT_EQ(calls, 1);
}

TEST_F(NotificationCenterTest, ObjectFilterAndUserInfoReachTheHandler) {
    int observer = 0, sender = 0, other = 0;
    std::vector<std::string> labels;
    // The last argument limits the subscription to one sender: the post from other has the same
    // name but must not add a label.
    center.addObserver(&observer, "N_ShowProgressStep",
                       [&](const Notification& n) { labels.push_back(n.userInfo["label"].asString()); }, &sender);
    center.post("N_ShowProgressStep", &other, Value::dictionary({{"label", "other"}}));
    center.post("N_ShowProgressStep", &sender, Value::dictionary({{"label", "mine"}}));
    EXPECT_EQ(labels, (std::vector<std::string>{"mine"}));
}

TEST_F(NotificationCenterTest, AHandlerMayRemoveAnotherObserverBeingNotified) {
    int first = 0, second = 0, secondCalls = 0;
    // The first handler removes the second in the middle of the post, so delivery must check that
    // an observer is still subscribed just before calling it.
    center.addObserver(&first, "N", [&](const Notification&) { center.removeObserver(&second); });
    center.addObserver(&second, "N", [&](const Notification&) { ++secondCalls; });
    center.post("N");
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST_F(NotificationCenterTest, IdleQueueCoalescesByName) {
    int observer = 0, scans = 0, others = 0;
    center.addObserver(&observer, "N_ScanPathListChanged", [&](const Notification&) { ++scans; });
    center.addObserver(&observer, "N_Other", [&](const Notification&) { ++others; });
    // Three requests under one name become one delivery; the different name keeps its own.
    for (int i = 0; i < 3; ++i) center.enqueueWhenIdle("N_ScanPathListChanged");
    center.enqueueWhenIdle("N_Other");
    EXPECT_EQ(scans, 0);  // nothing before the loop is idle
    loop.runPending();
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(others, 1);
    center.enqueueWhenIdle("N_ScanPathListChanged");  // a new pass queues again
    loop.runPending();
    EXPECT_EQ(scans, 2);
}

}  // namespace
}  // namespace lumo
