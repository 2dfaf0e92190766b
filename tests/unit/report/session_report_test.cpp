// What a session's report shows: the lines for people, only the problems with --quiet, one JSON
// document; how much each rule weighs; and what it keeps of each instance.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contract_rules.h"
#include "session_report.h"

using namespace vorn_host;

namespace {

// One exchange of every kind, the same for each rendering.
void playEveryKind(session_report& report) {
    report.hostCalls(0, 3, "request RouterDeviceNo=12");
    report.moduleSends(0, "TG '1' 'Sources' 'index'", "index=0");
    // A sent line with an embedded newline and no reply: people see it escaped as \n, while JSON
    // keeps the real newline.
    report.moduleSends(0, "TP 'a=b\nc' '1' 'x'", nullptr);
    report.moduleHandsBack(0, "index=0");
    // A null answer renders as "answer: null" for people and as "null": true in JSON.
    report.moduleAnswers(0, nullptr);
    report.moduleAnswers(0, "notify=*");
    report.note("the router of device 12 is back");
    report.breach(0, 4, kRuleUnknownCommand, "ZZ 1");
    // The slow-callback rule also goes through breach, yet it renders as WARNING, so the rule's
    // severity, not the method called, decides how it weighs.
    report.breach(0, 5, kRuleSlowCallback, "request slow took 60 ms");
    report.failure(6, "expected \"AS\", received nothing more");
    report.finish();
}

TEST(SessionReport, ForPeopleEachEntryIsOneLineOfItsKind) {
    std::ostringstream out;
    session_report report(out, output_mode::people);
    playEveryKind(report);
    // The ten calls before finish give exactly ten lines; finish adds none in this mode.
    EXPECT_EQ(out.str(),
              "host   > line 3: request RouterDeviceNo=12\n"
              "module > TG '1' 'Sources' 'index'    (reply: index=0)\n"
              "module > TP 'a=b\\nc' '1' 'x'\n"
              "module < hands back reply index=0\n"
              "host   < answer: null\n"
              "host   < answer: notify=*\n"
              "note: the router of device 12 is back\n"
              "BREACH unknown-command at line 4: ZZ 1\n"
              "WARNING slow-callback at line 5: request slow took 60 ms\n"
              "FAILED line 6: expected \"AS\", received nothing more\n");
    // The breach and the failure leave the session unclean; the warning alone would not, as the
    // severity test shows.
    EXPECT_FALSE(report.clean());
}

TEST(SessionReport, SeveralInstancesLabelEveryLineButStateAndFailures) {
    std::ostringstream out;
    session_report report(out, output_mode::people);
    // With labelling on, module lines get "[instance] " in front, while host state and failures
    // print bare, even a failure that names instance 1.
    report.labelInstances(true);
    report.moduleSends(1, "ET 1", nullptr);
    report.hostState("crosspoints:\n  (none)\n");
    report.failure(2, "expected nothing, received \"ET 1\" (instance 1)");
    EXPECT_EQ(out.str(),
              "[1] module > ET 1\ncrosspoints:\n  (none)\nFAILED line 2: expected nothing, received \"ET 1\" "
              "(instance 1)\n");
}

TEST(SessionReport, QuietShowsTheProblemsAndWarningsAlone) {
    std::ostringstream out;
    // Quiet keeps only the three problem lines, in the order they were reported.
    session_report report(out, output_mode::quiet);
    playEveryKind(report);
    EXPECT_EQ(out.str(),
              "BREACH unknown-command at line 4: ZZ 1\n"
              "WARNING slow-callback at line 5: request slow took 60 ms\n"
              "FAILED line 6: expected \"AS\", received nothing more\n");
}

// The JSON document, read back as JSON: every entry in the exchange, with a reply, a null answer
// or a rule's detail only where the entry has one, and the problems listed apart.
TEST(SessionReport, AsJsonEveryEntryCarriesWhatItHasAndNothingElse) {
    std::ostringstream out;
    session_report report(out, output_mode::json);
    playEveryKind(report);
    const nlohmann::json document = nlohmann::json::parse(out.str());
    EXPECT_FALSE(document["clean"].get<bool>());
    const nlohmann::json& exchange = document["exchange"];
    // Ten entries, because the note, the breaches and the failure sit in the exchange at indexes 6
    // to 9 as well as in their own lists.
    ASSERT_EQ(exchange.size(), 10u);
    EXPECT_EQ(exchange[0],
              (nlohmann::json{{"kind", "host"}, {"instance", 0}, {"line", 3}, {"text", "request RouterDeviceNo=12"}}));
    EXPECT_EQ(exchange[1]["reply"], "index=0");
    EXPECT_FALSE(exchange[2].contains("reply"));
    EXPECT_EQ(exchange[2]["text"], "TP 'a=b\nc' '1' 'x'");
    // Index 4 is the null answer; index 5, the answer with text, has no "null" key at all.
    EXPECT_EQ(exchange[4]["null"], true);
    EXPECT_FALSE(exchange[5].contains("null"));
    EXPECT_EQ(exchange[5]["text"], "notify=*");
    EXPECT_EQ(exchange[7]["detail"], "ZZ 1");
    EXPECT_EQ(exchange[8]["detail"], "request slow took 60 ms");
    // These are the host call, the send with a reply, the hand-back, the note and the failure,
    // none of which has a rule detail.
    for (size_t i : {0u, 1u, 3u, 6u, 9u}) EXPECT_FALSE(exchange[i].contains("detail")) << i;
    // Only the error-severity breach lands in "breaches"; the slow-callback entry is listed under
    // "warnings".
    EXPECT_EQ(
        document["breaches"],
        (nlohmann::json::array({{{"rule", "unknown-command"}, {"instance", 0}, {"line", 4}, {"detail", "ZZ 1"}}})));
    EXPECT_EQ(document["warnings"][0]["rule"], "slow-callback");
    EXPECT_EQ(document["failures"],
              (nlohmann::json::array({{{"line", 6}, {"message", "expected \"AS\", received nothing more"}}})));
}

// A rule weighs as its severity says: an error is a breach and makes the session unclean, a
// warning is shown and leaves it clean, and an ignored rule is not even kept.
TEST(SessionReport, ARuleWeighsAsItsSeveritySays) {
    // Each "rule=severity" text is parsed by rule_settings::set, then one breach of that rule is
    // reported under those settings.
    for (const auto& [setting, shown, clean] :
         std::vector<std::tuple<std::string, std::string, bool>>{{"unknown-command=error", "BREACH", false},
                                                                 {"unknown-command=warning", "WARNING", true},
                                                                 {"unknown-command=ignore", "", true}}) {
        rule_settings rules;
        std::string error;
        ASSERT_TRUE(rules.set(setting, error)) << error;
        std::ostringstream out;
        session_report report(out, output_mode::people, rules);
        report.breach(0, 2, kRuleUnknownCommand, "ZZ 1");
        EXPECT_EQ(out.str(), shown.empty() ? "" : shown + " unknown-command at line 2: ZZ 1\n") << setting;
        EXPECT_EQ(report.clean(), clean) << setting;
        // An ignored rule adds no entry, so entryCount stays 0 and nothing is printed.
        EXPECT_EQ(report.entryCount(), shown.empty() ? 0u : 1u) << setting;
    }
    // A failure makes the session unclean without any rule, even in quiet mode.
    std::ostringstream out;
    session_report report(out, output_mode::quiet);
    report.failure(1, "expected nothing");
    EXPECT_FALSE(report.clean());
}

TEST(SessionReport, EachInstanceSentOnlyItsOwnCommands) {
    std::ostringstream out;
    session_report report(out, output_mode::quiet);
    report.moduleSends(0, "PS '1' 'p1.vorn_ui'", nullptr);
    report.moduleSends(1, "ET 1", nullptr);
    report.moduleSends(0, "AS", nullptr);
    // sentBy gives one instance's lines in the order they were sent; an instance that sent nothing
    // gives an empty list.
    EXPECT_EQ(report.sentBy(0), (std::vector<std::string>{"PS '1' 'p1.vorn_ui'", "AS"}));
    EXPECT_EQ(report.sentBy(1), (std::vector<std::string>{"ET 1"}));
    EXPECT_TRUE(report.sentBy(2).empty());
}

}  // namespace
