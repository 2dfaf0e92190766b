// The page's event stream as each reader is sent it: the whole state once, then the changes after
// what it has, and the whole state again where it lacks changes no longer kept.
#include <gtest/gtest.h>

#include "event_backlog.h"

using namespace vorn_host;

namespace {

TEST(EventBacklog, AReaderIsSentTheChangesAfterWhatItHasNumberedInOrder) {
    event_backlog backlog(8, 1 << 20);
    backlog.setSnapshot("{\"a\":0}");
    EXPECT_TRUE(backlog.snapshotFresh());
    EXPECT_EQ(backlog.snapshotEvent(), "id: 0\ndata: {\"seq\":0,\"snapshot\":{\"a\":0}}\n\n");
    backlog.addChange("{\"a\":1}");
    backlog.addChange("{\"a\":2}");
    EXPECT_EQ(backlog.newest(), 2u);
    EXPECT_FALSE(backlog.snapshotFresh());
    EXPECT_EQ(backlog.changesAfter(0),
              "id: 1\ndata: {\"seq\":1,\"change\":{\"a\":1}}\n\n"
              "id: 2\ndata: {\"seq\":2,\"change\":{\"a\":2}}\n\n");
    EXPECT_EQ(backlog.changesAfter(1), "id: 2\ndata: {\"seq\":2,\"change\":{\"a\":2}}\n\n");
    EXPECT_EQ(backlog.changesAfter(2), "");
    // A number the stream never gave is no place to go on from.
    EXPECT_EQ(backlog.changesAfter(3), std::nullopt);
    // The snapshot made now is numbered with the newest change it holds.
    backlog.setSnapshot("{\"a\":2}");
    EXPECT_TRUE(backlog.snapshotFresh());
    EXPECT_EQ(backlog.snapshotEvent(), "id: 2\ndata: {\"seq\":2,\"snapshot\":{\"a\":2}}\n\n");
    EXPECT_EQ(backlog.snapshot(), "{\"a\":2}");
}

TEST(EventBacklog, NoSnapshotIsFreshBeforeOneIsMade) {
    event_backlog backlog(8, 1 << 20);
    EXPECT_FALSE(backlog.snapshotFresh());
}

TEST(EventBacklog, AReaderBehindTheChangesKeptNeedsTheWholeStateAtTheExactBound) {
    event_backlog backlog(3, 1 << 20);
    for (int i = 1; i <= 3; ++i) backlog.addChange("{}");
    ASSERT_TRUE(backlog.changesAfter(0));  // three missing, three kept
    backlog.addChange("{}");
    EXPECT_EQ(backlog.keptChanges(), 3u);
    EXPECT_EQ(backlog.changesAfter(0), std::nullopt);
    const std::optional<std::string> after1 = backlog.changesAfter(1);
    ASSERT_TRUE(after1);
    EXPECT_EQ(after1->find("id: 2\n"), 0u);
}

TEST(EventBacklog, TheChangesKeptAreBoundedInBytesTooKeepingTheNewest) {
    const std::string change(100, 'x');
    const std::size_t eventBytes = std::string("id: 1\ndata: {\"seq\":1,\"change\":").size() + change.size() + 3;
    event_backlog backlog(100, 2 * eventBytes);
    backlog.addChange(change);
    backlog.addChange(change);
    EXPECT_EQ(backlog.keptBytes(), 2 * eventBytes);
    EXPECT_TRUE(backlog.changesAfter(0));
    backlog.addChange(change);
    EXPECT_EQ(backlog.keptChanges(), 2u);
    EXPECT_EQ(backlog.changesAfter(0), std::nullopt);
    // One change bigger than the bound is still kept: the newest is never dropped.
    event_backlog small(100, 10);
    small.addChange(change);
    EXPECT_EQ(small.keptChanges(), 1u);
}

TEST(EventBacklog, ALastEventIdIsAWholeNumberOrNothing) {
    EXPECT_EQ(lastEventId("42"), 42u);
    EXPECT_EQ(lastEventId("0"), 0u);
    for (const char* text : {"", "-1", "4x", "x"}) EXPECT_EQ(lastEventId(text), std::nullopt) << text;
}

}  // namespace
