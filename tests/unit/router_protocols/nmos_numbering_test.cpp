// The numbers of an NMOS link's ports: by label when first read, the next for a newcomer, kept
// by one that goes away, never another resource's.
#include <gtest/gtest.h>

#include <string>

#include "nmos_numbering.h"

using namespace vorn_host::nmos;

namespace {

port_resource port(const std::string& id, const std::string& label) {
    port_resource made;
    made.id = id;
    made.label = label;
    return made;
}

TEST(NmosNumbering, NumbersByLabelThenIdAndKeepsEachNumber) {
    port_numbering ports;
    ports.takeAll({port("c", "CAM 2"), port("b", "CAM 1"), port("a", "CAM 2")});
    EXPECT_EQ(ports.count(), 3);
    EXPECT_EQ(ports.at(0)->id, "b");
    EXPECT_EQ(ports.at(1)->id, "a");
    EXPECT_EQ(ports.at(2)->id, "c");
    EXPECT_EQ(ports.at(3), nullptr);
    EXPECT_EQ(ports.at(-1), nullptr);

    // A newcomer is next whatever its label; a port that goes away keeps its number, gone.
    ports.take(port("d", "AAA"));
    ports.remove("a");
    EXPECT_EQ(*ports.numberOf("d"), 3);
    EXPECT_TRUE(ports.gone(1));
    EXPECT_FALSE(ports.gone(0));
    EXPECT_FALSE(ports.gone(4));
    EXPECT_FALSE(ports.numberOf("e"));

    // Read anew: a port not among them is gone, one that came back is not, a renamed one keeps
    // its number.
    ports.takeAll({port("a", "CAM 2"), port("c", "renamed"), port("e", "CAM 0")});
    EXPECT_FALSE(ports.gone(1));
    EXPECT_TRUE(ports.gone(0));
    EXPECT_TRUE(ports.gone(3));
    EXPECT_EQ(ports.at(2)->label, "renamed");
    EXPECT_EQ(*ports.numberOf("e"), 4);
}

TEST(NmosNumbering, GivesNoMoreThanTheMostNumbers) {
    port_numbering ports;
    for (std::size_t n = 0; n < kMostResources; ++n) EXPECT_TRUE(ports.take(port(std::to_string(n), "")));
    EXPECT_FALSE(ports.take(port("one more", "")));
    EXPECT_TRUE(ports.take(port("0", "known")));
    EXPECT_EQ(ports.count(), static_cast<int>(kMostResources));
}

}  // namespace
