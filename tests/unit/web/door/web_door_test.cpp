// Who the browser view lets in: each rule of the door, as a request that only that rule refuses.
#include <gtest/gtest.h>

#include "web_door.h"
#include "written_file.h"

using namespace vorn_host;

namespace {

// A token of 32 characters, the same length doorFor gives a fresh token. The tests below change
// its last character or add one more to make wrong tokens.
const char kToken[] = "0123456789abcdef0123456789abcdef";

// A door listening on loopback port 8080 with kToken. Most requests below are checked against it.
web_door loopbackDoor() {
    return {"127.0.0.1", 8080, kToken};
}

// A request the page itself would make: its Host, its Origin, its token.
web_request_view fromThePage(const char* method, const char* path) {
    return {method, path, "127.0.0.1:8080", "http://127.0.0.1:8080", kToken, 0};
}

}  // namespace

TEST(WebDoor, ThePagesOwnRequestsAreLetIn) {
    // Status 0 means the request is let in, and each of the page's five method and path pairs gets
    // it.
    for (const auto& [method, path] :
         {std::pair{"GET", "/"}, {"GET", "/state"}, {"GET", "/events"}, {"POST", "/action"}, {"POST", "/quit"}}) {
        EXPECT_EQ(admit(loopbackDoor(), fromThePage(method, path)).status, 0) << method << " " << path;
    }
}

TEST(WebDoor, AHostThatDoesNotNameThisServerIsForbidden) {
    // A foreign name, another port, a missing port and an empty Host are each 403, so a Host must
    // carry both a name for this server and port 8080.
    for (const char* host : {"evil.example:8080", "127.0.0.1:8081", "127.0.0.1", "", "192.168.1.2:8080"}) {
        web_request_view request = fromThePage("GET", "/state");
        request.host = host;
        EXPECT_EQ(admit(loopbackDoor(), request).status, 403) << host;
    }
    // On a loopback door, localhost and [::1] also name this server when the port matches.
    web_request_view byName = fromThePage("GET", "/state");
    byName.host = "localhost:8080";
    EXPECT_EQ(admit(loopbackDoor(), byName).status, 0);
    byName.host = "[::1]:8080";
    EXPECT_EQ(admit(loopbackDoor(), byName).status, 0);
}

TEST(WebDoor, OnlyAnActionFromThePagesOwnOriginChangesAnything) {
    // For both POST paths, a foreign Origin and an empty one are refused. A GET of /state with no
    // Origin is still let in, so only requests that change something are held to the Origin.
    for (const char* path : {"/action", "/quit"}) {
        web_request_view request = fromThePage("POST", path);
        request.origin = "http://evil.example";
        EXPECT_EQ(admit(loopbackDoor(), request).status, 403) << path;
        request.origin = "";
        EXPECT_EQ(admit(loopbackDoor(), request).status, 403) << path;
    }
    web_request_view read = fromThePage("GET", "/state");
    read.origin = "";
    EXPECT_EQ(admit(loopbackDoor(), read).status, 0);
}

TEST(WebDoor, EveryRequestButThePageOnLoopbackCarriesTheToken) {
    // The reason tells a missing token from a wrong one. A token one character longer is also
    // refused, so a token that merely starts with the right one does not pass.
    web_request_view request = fromThePage("GET", "/state");
    request.token = "";
    EXPECT_EQ(admit(loopbackDoor(), request).status, 403);
    EXPECT_EQ(admit(loopbackDoor(), request).reason, "no token");
    request.token = std::string(kToken).replace(31, 1, "0");
    EXPECT_EQ(admit(loopbackDoor(), request).reason, "a wrong token");
    request.token = std::string(kToken) + "0";
    EXPECT_EQ(admit(loopbackDoor(), request).status, 403);

    web_request_view page = fromThePage("GET", "/");
    page.token = "";
    EXPECT_EQ(admit(loopbackDoor(), page).status, 0);
    const web_door everywhere{"0.0.0.0", 8080, kToken};
    page.host = "rig.example:8080";
    EXPECT_EQ(admit(everywhere, page).status, 403);
    page.token = kToken;
    EXPECT_EQ(admit(everywhere, page).status, 0);
}

TEST(WebDoor, UnknownPathsAndMethodsAreNotServed) {
    // These requests carry a valid Host, Origin and token, so the 404 comes only from the method
    // and path. This holds for a known path with the wrong method and for a path with "..".
    EXPECT_EQ(admit(loopbackDoor(), fromThePage("GET", "/action")).status, 404);
    EXPECT_EQ(admit(loopbackDoor(), fromThePage("POST", "/state")).status, 404);
    EXPECT_EQ(admit(loopbackDoor(), fromThePage("DELETE", "/")).status, 404);
    EXPECT_EQ(admit(loopbackDoor(), fromThePage("GET", "/../etc/passwd")).status, 404);
}

TEST(WebDoor, AnActionIsOneLineOfAtMostItsLimit) {
    web_request_view big = fromThePage("POST", "/action");
    // The size limit is inclusive: a body of exactly kMaxActionBytes passes and one byte more is
    // 413. admitAction applies the same bound to the text itself and returns 400 for a newline or
    // carriage return inside it.
    big.bodySize = kMaxActionBytes;
    EXPECT_EQ(admit(loopbackDoor(), big).status, 0);
    big.bodySize = kMaxActionBytes + 1;
    EXPECT_EQ(admit(loopbackDoor(), big).status, 413);

    EXPECT_EQ(admitAction(std::string(kMaxActionBytes, 'x')).status, 0);
    EXPECT_EQ(admitAction(std::string(kMaxActionBytes + 1, 'x')).status, 413);
    EXPECT_EQ(admitAction("event 1 Sources value=7\nevent 1 500 value=1").status, 400);
    EXPECT_EQ(admitAction("event 1 Sources value=7\r").status, 400);
}

TEST(WebDoor, AnAddressGivesItsPortOrTheDefaultAndAFreshToken) {
    std::string error;
    const auto given = doorFor("127.0.0.1:9000", "", error);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->listenHost, "127.0.0.1");
    EXPECT_EQ(given->port, 9000);
    EXPECT_EQ(given->token.size(), 32u);
    const auto bare = doorFor("0.0.0.0", "", error);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->port, kWebPort);
    EXPECT_NE(bare->token, given->token);
    EXPECT_TRUE(isLoopbackHost("127.1.2.3") && isLoopbackHost("localhost") && !isLoopbackHost("128.0.0.1"));
    EXPECT_TRUE(isWildcardHost("::") && !isWildcardHost("127.0.0.1"));
}

// A bare port listens on loopback; a port is one from 1 to 65535, each bound at its edge.
TEST(WebDoor, ABarePortIsOnLoopbackAndAPortIsOneFromOneTo65535) {
    std::string error;
    // A bare number is taken as the port, with the host set to kWebHost.
    const auto bare = doorFor("9000", "", error);
    ASSERT_TRUE(bare) << error;
    EXPECT_EQ(bare->listenHost, kWebHost);
    EXPECT_EQ(bare->port, 9000);
    EXPECT_TRUE(doorFor("127.0.0.1:65535", "", error)) << error;
    EXPECT_TRUE(doorFor("1", "", error)) << error;
    // The refused addresses are 65536, 80800, 0, a non-number and a negative. Each gives the same
    // message, naming the address as it was given.
    for (const char* address : {"127.0.0.1:65536", "127.0.0.1:80800", "0", "127.0.0.1:0", "127.0.0.1:x", "h:-1"}) {
        error.clear();
        EXPECT_FALSE(doorFor(address, "", error)) << address;
        EXPECT_EQ(error, std::string("--web ") + address + ": the port must be a whole number from 1 to 65535");
    }
}

// A fixed token for a shared rig comes from the first line of a file, blanks taken off, and is
// at least 16 characters long.
TEST(WebDoor, ATokenFromAFileIsItsFirstLineOfAtLeastSixteenCharacters) {
    std::string error;
    // Blanks are trimmed and only the first line is kept, so 16 characters pass. Fifteen
    // characters return an empty token with an error, and so does a file that cannot be read.
    EXPECT_EQ(tokenFromFile(writtenFile("token16", "  0123456789abcdef \nmore\n"), error), "0123456789abcdef");
    EXPECT_EQ(tokenFromFile(writtenFile("token15", "0123456789abcde\n"), error), "");
    EXPECT_NE(error.find("the token is shorter than 16 characters"), std::string::npos) << error;
    EXPECT_EQ(tokenFromFile(::testing::TempDir() + "no-such-token", error), "");
    EXPECT_NE(error.find("cannot read a token"), std::string::npos) << error;
}
