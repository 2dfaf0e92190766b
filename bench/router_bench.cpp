// Costs on the host's operator-interface thread, each beside its hand-written floor where one
// exists, and the growth of parsing, placeholder filling and the alarm group with their size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../tests/support/host_event.h"
#include "vorn_boundary_words.h"
#include "../tests/support/test_script.h"
#include "bench_host.h"
#include "floor.h"
#include "owned_parsed_message.h"
#include "vorn_module_export.h"

namespace {

// Router with its device set, as it is between operator actions.
struct router_fixture {
    // The client script is loaded against this fixture's own bench_host with an empty path, and
    // the device request that follows leaves device 12 set before any timing starts.
    router_fixture() : script(load_vorn_client_script(&host, "")) {
        script->callback(const_cast<char*>("RouterDeviceNo=12"), kCodeParameterRequest);
    }
    // The script made by load_vorn_client_script is handed back through vorn_delete_script, so
    // each benchmark run loads and deletes exactly one script.
    ~router_fixture() { vorn_delete_script(script); }
    // Declared before script: members are built in declaration order, so host already exists when
    // the initializer passes &host to the loader.
    bench_host host;
    vorn_client_callback* script;
};

// Each iteration plays one whole take on panel 1: source 7, destination 3, then control 500
// pressed. The three events are built once, outside the loop, so only the three callbacks are
// timed.
void Take(benchmark::State& state) {
    router_fixture router;
    host_event source("1", "Sources", "value=7");
    host_event destination("1", "Destinations", "value=3");
    host_event take("1", "500", "value=1");
    for (auto _ : state) {
        router.script->callback(source.record(), kCodeControlEvent);
        router.script->callback(destination.record(), kCodeControlEvent);
        router.script->callback(take.record(), kCodeControlEvent);
    }
}
BENCHMARK(Take);

// The same device request and the same three events go to strict_floor_router for comparison with
// Take. DoNotOptimize on host.bytes keeps the compiler from dropping work whose only result lands
// there.
void TakeStrictFloor(benchmark::State& state) {
    bench_host host;
    strict_floor_router router(host);
    router.request("RouterDeviceNo=12");
    host_event source("1", "Sources", "value=7");
    host_event destination("1", "Destinations", "value=3");
    host_event take("1", "500", "value=1");
    for (auto _ : state) {
        router.event(*source.record());
        router.event(*destination.record());
        router.event(*take.record());
    }
    benchmark::DoNotOptimize(host.bytes);
}
BENCHMARK(TakeStrictFloor);

// Device 12, source 7 and destination 3 are the numbers Take and TakeStrictFloor use, so the three
// timings describe the same take.
void TakeFormattedFloor(benchmark::State& state) {
    bench_host host;
    for (auto _ : state) formattedFloorTake(host, 12, 7, 3);
    benchmark::DoNotOptimize(host.bytes);
}
BENCHMARK(TakeFormattedFloor);

// The fixture has already sent this request once, so every iteration sets the same device number
// again.
void DeviceRequest(benchmark::State& state) {
    router_fixture router;
    for (auto _ : state) {
        router.script->callback(const_cast<char*>("RouterDeviceNo=12"), kCodeParameterRequest);
    }
}
BENCHMARK(DeviceRequest);

void DeviceRequestStrictFloor(benchmark::State& state) {
    bench_host host;
    strict_floor_router router(host);
    for (auto _ : state) router.request("RouterDeviceNo=12");
    benchmark::DoNotOptimize(host.bytes);
}
BENCHMARK(DeviceRequestStrictFloor);

void DeviceRequestFormattedFloor(benchmark::State& state) {
    bench_host host;
    for (auto _ : state) formattedFloorDeviceRequest(host, 12);
    benchmark::DoNotOptimize(host.bytes);
}
BENCHMARK(DeviceRequestFormattedFloor);

// Each answer is handed back with kCodeRelease within the same iteration, so answers never pile up
// across iterations and the release is timed with its request.
void RequestWithAnswerAndRelease(benchmark::State& state) {
    router_fixture router;
    for (auto _ : state) {
        char* answer = router.script->callback(const_cast<char*>("return=all"), kCodeParameterRequest);
        router.script->callback(answer, kCodeRelease);
    }
}
BENCHMARK(RequestWithAnswerAndRelease);

// One timer callback per iteration, on a router already set up by the fixture.
void TimerEvent(benchmark::State& state) {
    router_fixture router;
    for (auto _ : state) router.script->callback(vorn_param_carrying(7), kCodeTimer);
}
BENCHMARK(TimerEvent);

// A request text of the given length: a command, dotted parts, then a long value.
std::string requestText(size_t length) {
    // The prefix is 18 characters, and resize pads it with 'v' up to the requested length. For 64
    // that gives the prefix plus 46 'v'. Every registered length is at least 64, so the prefix is
    // never cut.
    std::string text = "command.part.part=";
    text.resize(length, 'v');
    return text;
}

void ParseRequest(benchmark::State& state) {
    // The argument is the text length in bytes: 64, 4096 or 1 MiB, from the registration below.
    const std::string text = requestText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Built inside the loop, so each iteration pays for a whole parse and for the record's
        // destruction.
        owned_parsed_message message(text.c_str());
        benchmark::DoNotOptimize(message.record().value);
    }
    // Counting the text length once per iteration gives a throughput figure. The same length as N
    // lets the oN fit be checked across the three sizes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ParseRequest)->Arg(64)->Arg(4 << 10)->Arg(1 << 20)->Complexity(benchmark::oN);

void FillPlaceholders(benchmark::State& state) {
    std::string format = "%1 ";
    // Padded with 'f' to range(0) characters, then " %1 %2" is appended. For 64 the format is 70
    // characters, with placeholders at both ends.
    format.resize(static_cast<size_t>(state.range(0)), 'f');
    format += " %1 %2";
    const vorn_string pattern(format.c_str());
    const vorn_string value("value");
    for (auto _ : state) {
        // The pattern is const and arg returns a new vorn_string, so the pattern is the same on
        // every iteration.
        vorn_string filled = pattern.arg(value);
        benchmark::DoNotOptimize(filled.length());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(FillPlaceholders)->Arg(64)->Arg(4 << 10)->Arg(1 << 20)->Complexity(benchmark::oN);

// A host whose panel 1 holds `count` alarm controls, each reading 1: every acknowledgement
// reads the value and puts 4. Replies are prepared once and never freed by the host.
class alarm_bench_host final : public vorn_host_command {
public:
    explicit alarm_bench_host(int count) {
        // The names are joined with commas only between them; for a count of 3 the group is
        // "alm_0,alm_1,alm_2".
        for (int i = 0; i < count; ++i) group += (i ? ",alm_" : "alm_") + std::to_string(i);
    }
    void hostReserved() override {}
    // Only kHostPerform calls get a reply. A text starting with X gets the group list, one
    // starting with TG gets the reading, and any other gets null. Both replies point into this
    // object's members.
    char* hostCommand(const char* text, int code) override {
        if (code != kHostPerform) return nullptr;
        if (text[0] == 'X') return group.data();
        if (text[0] == 'T' && text[1] == 'G') return reading.data();
        return nullptr;
    }
    std::string group;
    std::string reading = "value=1";
};

// With alarmHandling on, one AckAll press per iteration acknowledges every control in the group.
// Items are counted per control, so with 1000 controls each iteration adds 1000 and the oN fit is
// per control.
void AckAll(benchmark::State& state) {
    const int controls = static_cast<int>(state.range(0));
    alarm_bench_host host(controls);
    test_script script(&host, "");
    script.alarmHandling = true;
    host_event ack("1", "AckAll", "press=1");
    for (auto _ : state) script.callback(ack.record(), kCodeControlEvent);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * controls);
    state.SetComplexityN(controls);
}
BENCHMARK(AckAll)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
