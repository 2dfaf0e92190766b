// The host's crosspoint table: a device linked to a real router shows what that router reported,
// named as the router names its ports; simulated devices keep their own feeds.
#include <sstream>

#include <gtest/gtest.h>

#include "router_model.h"

using vorn_host::keepLabel;
using vorn_host::keepRoute;
using vorn_host::keepUnrouted;
using vorn_host::port_side;
using vorn_host::router_model;
using vorn_host::router_view;

namespace {

std::string printed(const router_model& model) {
    std::ostringstream out;
    model.print(out);
    return out.str();
}

}  // namespace

// The report is in the wire's numbers, from 0; the model holds the panel's, from 1.
TEST(RouterModel, AReportReplacesTheLinkedDeviceFeedsAndNoOther) {
    router_model model;
    model.connect(5, 2, 1);
    model.connect(12, 7, 3);
    model.connect(12, 9, 4);
    router_view wire;
    keepRoute(wire, 2, 6);
    keepRoute(wire, 4, 9);
    model.report(12, 16, 16, wire, true, "");
    EXPECT_EQ(model.feeds(), (std::map<std::pair<long, long>, long>{{{5, 1}, 2}, {{12, 3}, 7}, {{12, 5}, 10}}));
    EXPECT_EQ(model.reported().at(12).sources, 16);
    EXPECT_EQ(model.reported().count(5), 0u);
}

// Each later report changes what it changes: a route moved, one gone, a name given and one taken
// away, the link lost with why and back.
TEST(RouterModel, ALaterReportChangesOnlyWhatChangedAndTheLinksState) {
    router_model model;
    router_view wire;
    keepRoute(wire, 2, 6);
    keepRoute(wire, 4, 9);
    keepLabel(wire, port_side::source, 6, "CAM 7");
    model.report(12, 16, 16, wire, true, "");
    keepRoute(wire, 2, 7);
    keepUnrouted(wire, 4);
    keepRoute(wire, 0, 0);
    wire.sourceLabels.erase(6);
    keepLabel(wire, port_side::destination, 0, "MON 1");
    model.report(12, 16, 16, wire, false, "10.0.0.9:9990 closed the connection");
    EXPECT_EQ(model.feeds(), (std::map<std::pair<long, long>, long>{{{12, 1}, 1}, {{12, 3}, 8}}));
    const router_model::reported_router& held = model.reported().at(12);
    EXPECT_EQ(held.routing, (std::map<long, long>{{1, 1}, {3, 8}}));
    EXPECT_TRUE(held.sourceLabels.empty());
    EXPECT_EQ(held.destinationLabels, (std::map<long, std::string>{{1, "MON 1"}}));
    EXPECT_FALSE(held.up);
    EXPECT_EQ(held.problem, "10.0.0.9:9990 closed the connection");
    model.report(12, 16, 16, wire, true, "10.0.0.9:9990 closed the connection");
    EXPECT_TRUE(model.reported().at(12).up);
    EXPECT_EQ(model.reported().at(12).problem, "");
}

TEST(RouterModel, LinkedPortsArePrintedWithTheirNamesAndOthersAsBefore) {
    router_model model;
    model.connect(5, 2, 1);
    router_view wire;
    keepRoute(wire, 2, 6);
    keepRoute(wire, 3, 7);
    keepLabel(wire, port_side::source, 6, "CAM 7");
    keepLabel(wire, port_side::destination, 2, "MON 3");
    model.report(12, 16, 16, wire, true, "");
    EXPECT_EQ(printed(model),
              "crosspoints:\n"
              "  device 5  destination 1  <- source 2\n"
              "  device 12  destination 3 (MON 3)  <- source 7 (CAM 7)\n"
              "  device 12  destination 4  <- source 8\n");
}

// Ports a router names by ids of its own are listed with them, numbered as panels number them;
// routers without ids list nothing.
TEST(RouterModel, PortsNamedByIdsAreListedWithTheirNumbersLabelsAndIds) {
    router_model model;
    router_view wire;
    keepLabel(wire, port_side::source, 0, "CAM 1");
    keepId(wire, port_side::source, 0, "49bef75d-318f-460b-b9d7-883d1803a941");
    keepId(wire, port_side::destination, 1, "e7da7933-f7e7-4e6b-8506-6637ee319014");
    model.report(7, 0, 0, router_view{}, true, "");
    std::ostringstream none;
    model.printPorts(none);
    EXPECT_EQ(none.str(), "");
    model.report(12, 1, 2, wire, true, "");
    std::ostringstream listed;
    model.printPorts(listed);
    EXPECT_EQ(listed.str(),
              "ports of device 12:\n"
              "  source 1 (CAM 1)  49bef75d-318f-460b-b9d7-883d1803a941\n"
              "  destination 2  e7da7933-f7e7-4e6b-8506-6637ee319014\n");
}
