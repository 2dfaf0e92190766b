// The ownership ledger: which of a module's answers the host holds until it hands them back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ownership_ledger.h"

using namespace vorn_host;

namespace {

// An answer the host may not keep: its own request text handed back as the answer, or one it
// holds already. Each is a breach, and none is held to be handed back to the module later.
TEST(OwnershipLedger, AnswersThatAreNotTheModulesOwnAreNotHeld) {
    std::vector<std::string> breaches;
    ownership_ledger ledger([&](const char* rule, const std::string&) { breaches.push_back(rule); });
    char request[] = "RouterDeviceNo=12";
    char answer[] = "RouterDeviceNo=12";
    EXPECT_FALSE(ledger.acceptAnswer(request, request));
    EXPECT_TRUE(ledger.acceptAnswer(answer, request));
    EXPECT_FALSE(ledger.acceptAnswer(answer, request));
    EXPECT_EQ(breaches.size(), 2u);
    EXPECT_EQ(ledger.takeHeldAnswers(), std::vector<char*>{answer});
}

// A reply handed back is taken back once; the second time, a reply the host keeps, and a pointer
// it never gave out are each a breach that says which it was.
TEST(OwnershipLedger, AHandBackOfWhatWasNotOwedSaysWhatItWas) {
    std::vector<std::pair<std::string, std::string>> breaches;
    ownership_ledger ledger([&](const char* rule, const std::string& detail) { breaches.emplace_back(rule, detail); });
    char panelReply[] = "1";
    char stranger[] = "x";
    char* reply = ledger.giveReply("device=12", "TG '1' 'Sources' 'device'");
    EXPECT_TRUE(ledger.takeBack(reply, panelReply));
    EXPECT_FALSE(ledger.takeBack(reply, panelReply));
    EXPECT_FALSE(ledger.takeBack(panelReply, panelReply));
    EXPECT_FALSE(ledger.takeBack(stranger, panelReply));
    ASSERT_EQ(breaches.size(), 3u);
    EXPECT_EQ(breaches[0].second, "reply \"device=12\"");
    EXPECT_EQ(breaches[1].second, "the reply to a panel command, which stays the host's");
    EXPECT_EQ(breaches[2].second, "a pointer this host never gave out");
    EXPECT_NE(breaches[0].first, breaches[1].first);
    EXPECT_EQ(breaches[1].first, breaches[2].first);
}

}  // namespace
