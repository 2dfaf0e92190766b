// One map kept following another: each new, changed and gone entry told once, in order, and the
// two equal after.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "following_map.h"

using vorn_host::follow;

namespace {

TEST(FollowingMap, EachDifferenceIsToldOnceInOrderAndTheMapsAreEqualAfter) {
    std::map<int, std::string> held = {{1, "a"}, {2, "b"}, {4, "d"}, {9, "z"}};
    const std::map<int, std::string> now = {{2, "b"}, {3, "c"}, {4, "D"}};
    std::vector<std::string> told;
    follow(
        held, now, [&](int key, const std::string& value) { told.push_back(std::to_string(key) + "=" + value); },
        [&](int key) { told.push_back(std::to_string(key) + " gone"); });
    EXPECT_EQ(told, (std::vector<std::string>{"1 gone", "3=c", "4=D", "9 gone"}));
    EXPECT_EQ(held, now);
}

TEST(FollowingMap, KeysAndValuesArePassedThroughTheirNumberingFirst) {
    std::map<long, long> held;
    const std::map<int, int> wire = {{0, 6}, {4, 9}};
    const auto fromZero = [](int n) { return static_cast<long>(n) + 1; };
    int told = 0;
    follow(
        held, wire, fromZero, fromZero, [&](long, long) { ++told; }, [](long) {});
    EXPECT_EQ(held, (std::map<long, long>{{1, 7}, {5, 10}}));
    EXPECT_EQ(told, 2);
    follow(
        held, wire, fromZero, fromZero, [&](long, long) { ++told; }, [](long) {});
    EXPECT_EQ(told, 2);  // nothing differs the second time
}

}  // namespace
