#pragma once
// A router link of a test's own: a router of the given size whose report the test writes, and
// whose next refresh says there is news where the test sets `news`. It has no connection: to the
// simulated host it is a link that is lost.
#include <string>

#include "router_link.h"

namespace vorn_host {

class reported_link final : public router_link {
public:
    reported_link(int inputs = 16, int outputs = 8) : m_inputs(inputs), m_outputs(outputs) {}
    int inputs() const override { return m_inputs; }
    int outputs() const override { return m_outputs; }
    route_result route(int, int) override { return route_result::confirmed; }
    const std::string& lastProblem() const override { return problem; }
    const router_view& reported() const override { return view; }
    bool refresh(unsigned) override {
        const bool told = news;
        news = false;
        return told;
    }
    bool up() const override { return false; }
    std::vector<vorn_tcp*> watched() const override { return {}; }

    router_view view;
    bool news = false;
    std::string problem = "the test's router has no connection";

private:
    int m_inputs, m_outputs;
};

}  // namespace vorn_host
