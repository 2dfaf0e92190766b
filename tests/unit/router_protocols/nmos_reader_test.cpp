// The NMOS readers: the published example bodies read as vorn-host needs them, and every limit
// at its edge.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nmos_reader.h"

using namespace vorn_host::nmos;

namespace {

// Reads one of the published example bodies whole, in binary, from under the VORN_NMOS_DOCUMENTS
// directory; a missing file fails the test but still returns an empty string, so the readers after
// it are handed "" rather than the test stopping.
std::string example(const std::string& name) {
    std::string path = VORN_NMOS_DOCUMENTS;
    path.append("/").append(name);
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A lower-case UUID: the grain test puts it in place of each '@', and the id test holds it as the
// one form isId takes.
const char kId[] = "3350d113-1593-4271-a7f5-f4974415bb8e";

TEST(NmosReader, ReadsThePublishedExamples) {
    std::string why;
    const auto receivers = readPorts(example("is-04/examples/queryapi-receivers-get-200.json"), why);
    ASSERT_TRUE(receivers) << why;
    ASSERT_GE(receivers->size(), 2u);
    EXPECT_EQ((*receivers)[0].label, "Viewer 1");
    EXPECT_EQ((*receivers)[0].format, "urn:x-nmos:format:video");
    EXPECT_EQ((*receivers)[0].subscribedSender, "55311762-8003-48fa-a645-0a0c7621ce45");
    EXPECT_TRUE((*receivers)[0].active);

    const auto senders = readPorts(example("is-04/examples/queryapi-senders-get-200.json"), why);
    ASSERT_TRUE(senders) << why;
    EXPECT_EQ((*senders)[0].label, "Camera 1");
    EXPECT_EQ((*senders)[0].flowId, "75bfddce-7142-4368-bb4a-8a82c837c6df");
    EXPECT_EQ((*senders)[0].transport, "urn:x-nmos:transport:rtp.mcast");
    EXPECT_NE((*senders)[0].manifestHref.find("stream.sdp"), std::string::npos);

    // Only the strings of a version list are kept, each without its trailing slash, so the 4 is
    // passed over; an object in place of the list gives no versions at all.
    EXPECT_EQ(readVersions(R"(["v1.2/", "v1.3", 4])"), (std::vector<std::string>{"v1.2", "v1.3"}));
    EXPECT_TRUE(readVersions(R"({"v1.3/": 1})").empty());
    EXPECT_EQ(readFlowFormat(example("is-04/examples/queryapi-flowid-get-200.json")), "urn:x-nmos:format:audio");
    EXPECT_EQ(readSubscriptionAddress(example("is-04/examples/queryapi-subscriptions-post-200.json")),
              "ws://172.29.80.52:8870/ws/?uid=7c903667-7113-4a8f-8865-1c63f9070a9e");
    EXPECT_EQ(readError(example("is-05/examples/stage-error.json")), "Could not establish link to hardware");
    const auto active = readActive(example("is-05/examples/receiver-active-get-200.json"));
    ASSERT_TRUE(active);
    EXPECT_TRUE(active->masterEnable);
    EXPECT_TRUE(isId(active->senderId));
    // A body without master_enable, or a list where the object should be, gives no active state.
    EXPECT_FALSE(readActive(R"({"sender_id": "55311762-8003-48fa-a645-0a0c7621ce45"})"));
    EXPECT_FALSE(readActive(R"([{"master_enable": true}])"));
}

TEST(NmosReader, FindsTheConnectionApiOfADevice) {
    // The published device names a control of another kind: no Connection API.
    EXPECT_EQ(readConnectionApi(example("is-04/examples/queryapi-deviceid-get-200.json")), "");
    // Of two sr-ctrl controls, the v1.1 one's href is the one given; a v1.0 control alone is given
    // too, and controls written as an object rather than a list give "".
    const std::string both = R"({"controls": [
        {"type": "urn:x-nmos:control:sr-ctrl/v1.0", "href": "http://a/x-nmos/connection/v1.0/"},
        {"type": "urn:x-nmos:control:sr-ctrl/v1.1", "href": "http://a/x-nmos/connection/v1.1/"}]})";
    EXPECT_EQ(readConnectionApi(both), "http://a/x-nmos/connection/v1.1/");
    EXPECT_EQ(readConnectionApi(R"({"controls": [{"type": "urn:x-nmos:control:sr-ctrl/v1.0", "href": "http://b/"}]})"),
              "http://b/");
    EXPECT_EQ(readConnectionApi(R"({"controls": {"type": "urn:x-nmos:control:sr-ctrl/v1.1"}})"), "");
}

TEST(NmosReader, ReadsAGrainOfChangesAndDepartures) {
    std::string grain = R"({"grain": {"topic": "/senders/", "data": [
        {"path": "@", "pre": {}, "post": {"id": "@", "label": "CAM 2"}},
        {"path": "55311762-8003-48fa-a645-0a0c7621ce45", "pre": {}},
        {"path": "not-an-id"},
        {"path": "55311762-8003-48fa-a645-0a0c7621ce46", "post": {"label": "no id"}}]}})";
    // Each pass searches from the start again, which ends because kId holds no '@'.
    for (std::size_t at = grain.find('@'); at != std::string::npos; at = grain.find('@')) grain.replace(at, 1, kId);
    std::string why;
    const auto read = readGrain(grain, why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->topic, "/senders/");
    // Of four entries two are changes: the first with its post, and the second, a valid id with no
    // post, as a departure with no now; the path that is no id and the post without an id are
    // dropped.
    ASSERT_EQ(read->changes.size(), 2u);
    EXPECT_EQ(read->changes[0].now->label, "CAM 2");
    EXPECT_FALSE(read->changes[1].now);
    EXPECT_FALSE(readGrain(R"({"grain": {"topic": "/senders/"}})", why));
    EXPECT_EQ(why, "a grain without its data");
    EXPECT_FALSE(readGrain("[]", why));
}

TEST(NmosReader, RefusesWhatPassesItsLimits) {
    std::string why;
    // Exactly kMostJsonDepth nested lists are read; wrapping them in one more is refused.
    std::string deep = std::string(kMostJsonDepth, '[') + std::string(kMostJsonDepth, ']');
    EXPECT_TRUE(readPorts(deep, why)) << why;
    deep = "[" + deep + "]";
    EXPECT_FALSE(readPorts(deep, why));
    EXPECT_EQ(why, "JSON nested more than 32 deep");
    // Brackets inside a string nest nothing; an escape ends with the character it escapes.
    EXPECT_TRUE(readPorts(R"([{"label": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"["}])", why)) << why;
    // After a string holding an escape, 32 plus the outer list makes 33 open brackets, so the
    // escape must not throw the string tracking off for the depth to be counted.
    EXPECT_FALSE(
        readPorts(R"(["a\n", )" + std::string(kMostJsonDepth, '[') + std::string(kMostJsonDepth + 1, ']'), why));
    EXPECT_EQ(why, "JSON nested more than 32 deep");

    // One bracket, kMostJsonBytes - 2 spaces and another bracket make exactly kMostJsonBytes
    // bytes; the inserted space makes one too many.
    std::string longest = "[" + std::string(kMostJsonBytes - 2, ' ') + "]";
    EXPECT_TRUE(readPorts(longest, why)) << why;
    longest.insert(1, " ");
    EXPECT_FALSE(readPorts(longest, why));
    EXPECT_EQ(why, "a body of more than 4194304 bytes");

    // The loop leaves a trailing comma: cutting it gives exactly kMostResources zeros, while
    // appending "0]" gives one more.
    std::string most = "[";
    for (std::size_t i = 0; i < kMostResources; ++i) most += "0,";
    EXPECT_TRUE(readPorts(most.substr(0, most.size() - 1) + "]", why)) << why;
    EXPECT_FALSE(readPorts(most + "0]", why));
    EXPECT_EQ(why, "a list of more than 65536 resources");
    // An object where a list of resources is expected is refused, and an unclosed list reads as no
    // JSON.
    EXPECT_FALSE(readPorts("{\"id\": 1}", why));
    EXPECT_FALSE(readPorts("[", why));
    EXPECT_EQ(why, "no JSON");
}

// Upper-case hex, a digit short, a wrong separator and a non-hex letter are each refused.
TEST(NmosReader, AnIdIsALowerCaseUuid) {
    EXPECT_TRUE(isId(kId));
    EXPECT_FALSE(isId("3350D113-1593-4271-a7f5-f4974415bb8e"));
    EXPECT_FALSE(isId("3350d113-1593-4271-a7f5-f4974415bb8"));
    EXPECT_FALSE(isId("3350d113x1593-4271-a7f5-f4974415bb8e"));
    EXPECT_FALSE(isId("3350d113-1593-4271-a7f5-f4974415bb8g"));
}

}  // namespace
