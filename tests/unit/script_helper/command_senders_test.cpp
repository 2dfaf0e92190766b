#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debugger_output.h"
#include "filled_text.h"
#include "recording_host.h"
#include "test_script.h"

namespace {

std::vector<std::string> sentBy(const char* path, void (*act)(test_script&)) {
    recording_host host;
    test_script script(&host, path);
    act(script);
    return host.commands;
}

}  // namespace

TEST(PanelShow, FieldsWithAndWithoutPathAndExtra) {
    EXPECT_EQ(sentBy("", [](test_script& s) { s.panelShow("1", "p1.vorn_ui", ""); }),
              std::vector<std::string>{"PS '1' 'p1.vorn_ui'"});
    EXPECT_EQ(sentBy("panels", [](test_script& s) { s.panelShow("1", "p1.vorn_ui", ""); }),
              std::vector<std::string>{"PS '1' 'panels/p1.vorn_ui'"});
    EXPECT_EQ(sentBy("panels", [](test_script& s) { s.panelShow("1", "p1.vorn_ui", "x"); }),
              std::vector<std::string>{"PS '1' 'panels/p1.vorn_ui' 'x'"});
    EXPECT_EQ(sentBy("dir/", [](test_script& s) { s.panelShow("1", "f", ""); }),
              std::vector<std::string>{"PS '1' 'dir//f'"});
}

TEST(PanelShow, TruthFollowsTheReplyPointer) {
    recording_host host;
    test_script script(&host, "");
    EXPECT_FALSE(script.panelShow("1", "f", ""));
    host.reply = [](const std::string&) { return std::string(); };
    EXPECT_TRUE(script.panelShow("1", "f", ""));
    EXPECT_TRUE(host.handedBack.empty());

    test_script detached(nullptr, "");
    EXPECT_TRUE(detached.panelShow("1", "f", ""));

    // The same with the script's path, and with an extra field.
    recording_host silent;
    test_script withPath(&silent, "panels");
    EXPECT_FALSE(withPath.panelShow("1", "f", ""));
    EXPECT_FALSE(withPath.panelShow("1", "f", "x"));
    silent.reply = [](const std::string&) { return std::string(); };
    EXPECT_TRUE(withPath.panelShow("1", "f", ""));
    EXPECT_TRUE(withPath.panelShow("1", "f", "x"));
}

// Only CR and LF stop a command: the other control characters below them go out as they are.
TEST(TextPut, TabsAndOtherControlCharactersGoOut) {
    EXPECT_EQ(sentBy("", [](test_script& s) { s.textPut("text", "a\tb\x0b\x0c\x01", "1", "x"); }),
              std::vector<std::string>{"TP 'text=a\tb\x0b\x0c\x01' '1' 'x'"});
}

TEST(TextPut, FieldsGoOutUnchanged) {
    EXPECT_EQ(sentBy("", [](test_script& s) { s.textPut("colour.background", "#FF9934", "1", "500"); }),
              std::vector<std::string>{"TP 'colour.background=#FF9934' '1' '500'"});
    EXPECT_EQ(sentBy("", [](test_script& s) { s.textPut("index", "", "1", "Sources"); }),
              std::vector<std::string>{"TP 'index=' '1' 'Sources'"});
    EXPECT_EQ(sentBy("", [](test_script& s) { s.textPut(" a", "it's", "1", "x y"); }),
              std::vector<std::string>{"TP ' a=it's' '1' 'x y'"});
}

TEST(RouterConnect, NumbersExtraAndFlag) {
    EXPECT_EQ(sentBy("", [](test_script& s) { s.routerConnect(12, 3, 7, "", false); }),
              std::vector<std::string>{"RC 12 3 7 ',' 0"});
    EXPECT_EQ(sentBy("", [](test_script& s) { s.routerConnect(12, 3, 7, "abc", true); }),
              std::vector<std::string>{"RC 12 3 7 ',abc' 1"});
    EXPECT_EQ(sentBy("", [](test_script& s) { s.routerConnect(-1, INT_MIN, 0, "", false); }),
              std::vector<std::string>{"RC -1 -2147483648 0 ',' 0"});
}

TEST(RouterConnect, PlaceholdersInsideTheExtraTextGoOutAsTheyAre) {
    EXPECT_EQ(sentBy("", [](test_script& s) { s.routerConnect(1, 2, 3, "%1 %4 %5", true); }),
              std::vector<std::string>{"RC 1 2 3 ',%1 %4 %5' 1"});
}

TEST(TimerStop, DecimalIdWithSign) {
    EXPECT_EQ(sentBy("",
                     [](test_script& s) {
                         s.timerStop(1);
                         s.timerStop(-1);
                         s.timerStop(INT_MIN);
                     }),
              (std::vector<std::string>{"ET 1", "ET -1", "ET -2147483648"}));
}

TEST(CommandSenders, NothingIsSentWithoutAHostAndRepliesAreNeverHandedBack) {
    test_script detached(nullptr, "p");
    captureDebugOutput();
    detached.textPut("a", "b", "1", "2");
    detached.routerConnect(1, 2, 3, "", false);
    detached.timerStop(4);
    EXPECT_TRUE(detached.panelShow("1", "f", ""));
    EXPECT_EQ(capturedDebugOutput(), "");

    recording_host host;
    host.reply = [](const std::string&) { return std::string(); };
    {
        test_script script(&host, "");
        script.textPut("a", "b", "1", "2");
        script.routerConnect(1, 2, 3, "", false);
        script.timerStop(4);
    }
    EXPECT_EQ(host.commands.size(), 4u);
    EXPECT_TRUE(host.handedBack.empty());
}

// Every field is inserted once and never read again for placeholders.
constexpr char kAllPlaceholders[] = "%1%2%3%4%5%6%7%8%9";

TEST(CommandSenders, PlaceholdersInEveryFieldGoOutAsGiven) {
    const std::string f = kAllPlaceholders;
    EXPECT_EQ(sentBy(kAllPlaceholders,
                     [](test_script& s) {
                         s.panelShow(kAllPlaceholders, kAllPlaceholders, kAllPlaceholders);
                         s.panelShow(kAllPlaceholders, kAllPlaceholders, "");
                         s.textPut(kAllPlaceholders, kAllPlaceholders, kAllPlaceholders, kAllPlaceholders);
                         s.routerConnect(12, 3, 7, kAllPlaceholders, true);
                     }),
              (std::vector<std::string>{
                  "PS '" + f + "' '" + f + "/" + f + "' '" + f + "'", "PS '" + f + "' '" + f + "/" + f + "'",
                  "TP '" + f + "=" + f + "' '" + f + "' '" + f + "'", "RC 12 3 7 '," + f + "' 1"}));
    EXPECT_EQ(sentBy("", [](test_script& s) { s.panelShow("%2", "%3", "%4"); }),
              std::vector<std::string>{"PS '%2' '%3' '%4'"});
}

TEST(CommandSenders, LongFieldsGoOutWhole) {
    recording_host host;
    test_script script(&host, "");
    const std::string big(5000, 'v');
    script.textPut("p", big.c_str(), "1", "c");
    EXPECT_EQ(host.commands, std::vector<std::string>{"TP 'p=" + big + "' '1' 'c'"});
}

TEST(CommandSenders, ALineBreakInAFieldIsTracedNotSent) {
    recording_host host;
    test_script script(&host, "");
    captureDebugOutput();
    script.textPut("alarm", "1\nAS", "1", "alm_a");
    script.textPut("alarm", "1\r", "1", "alm_a");
    EXPECT_FALSE(script.panelShow("1", "p1\r\nXX", ""));
    script.routerConnect(1, 2, 3, "x\ny", false);
    script.textPut("alarm", "it's", "1", "alm_a");
    EXPECT_EQ(capturedDebugOutput(),
              "command not sent, a field holds a line break: TP 'alarm=1\n"
              "command not sent, a field holds a line break: TP 'alarm=1\n"
              "command not sent, a field holds a line break: PS '1' 'p1\n"
              "command not sent, a field holds a line break: RC 1 2 3 ',x\n");
    // Apostrophes still go out unchanged.
    EXPECT_EQ(host.commands, std::vector<std::string>{"TP 'alarm=it's' '1' 'alm_a'"});
}

// The filler itself, where the senders cannot reach: placeholders beyond the fields it was
// given stay as they are, and nothing past the last field is read.
TEST(FilledText, PlaceholdersBeyondTheFieldsStayAsTheyAre) {
    EXPECT_STREQ(filled_text("%1 %2 %3", {"a"}).text(), "a %2 %3");
    EXPECT_EQ(filled_text("%1 %2 %3", {"a"}).length(), 7u);
    EXPECT_STREQ(filled_text("%3 %5", {"a"}).text(), "a %5");
    EXPECT_STREQ(filled_text("%1%1", {}).text(), "%1%1");
    const std::string longField(300, 'L');
    const filled_text big("<%1|%2>", {longField.c_str()});
    EXPECT_EQ(std::string(big.text()), "<" + longField + "|%2>");
    EXPECT_EQ(big.length(), longField.size() + 5);
}

// "%1" to "%9" are the placeholders, and no more: the characters either side of the digits, '0'
// and ':' (the one after '9'), make none, with a gap in the numbers or without.
TEST(FilledText, OnlyTheNineDigitsMakeAPlaceholder) {
    EXPECT_STREQ(filled_text("%1%:%0", {"a", "b"}).text(), "a%:%0");
    EXPECT_STREQ(filled_text("%2%:%9", {"a", "b"}).text(), "a%:b");
    EXPECT_STREQ(filled_text("%:", {"a", "b", "c", "d", "e", "f", "g", "h", "i"}).text(), "%:");
}

// A line of exactly the object's own size is written there whole, and one more character makes
// the line go to storage of its size: nothing is cut at the edge.
TEST(FilledText, ALineOfExactlyTheObjectsOwnSizeStaysInIt) {
    const std::string atTheEdge(filled_text::kInlineText - 4, 'e');  // "<%1|>" adds 3, and "x" 1
    for (const std::string& field : {atTheEdge, atTheEdge + "o"}) {
        const filled_text text("<%1|%2>", {field.c_str(), "x"});
        EXPECT_EQ(std::string(text.text()), "<" + field + "|x>");
        EXPECT_EQ(text.length(), field.size() + 4);
    }
}

// A field's first line break is noted where it stands in the text.
TEST(FilledText, NotesTheFirstLineBreakAFieldBrings) {
    const filled_text text("TP '%1=%2' '%3'", {"-12", "a\rb", "c\n"});
    EXPECT_STREQ(text.text(), "TP '-12=a\rb' 'c\n'");
    EXPECT_EQ(text.lineBreakAt(), 9u);
    EXPECT_EQ(filled_text("ET %1", {"7"}).lineBreakAt(), kNoLineBreak);
}

// What a command's format is held to when the module is compiled: "%1" to "%N" for its N fields,
// each at least once, and no other '%'.
TEST(FilledText, ACommandFormatNumbersItsFieldsFromOne) {
    static_assert(numbersItsFields("TP '%1=%2' '%3' '%4'", 4), "the format of TP");
    EXPECT_TRUE(numbersItsFields("ET %1", 1));
    EXPECT_TRUE(numbersItsFields("%2 %1 %2", 2));
    EXPECT_TRUE(numbersItsFields("AS", 0));
    EXPECT_FALSE(numbersItsFields("ET %1", 2));    // a field without its placeholder
    EXPECT_FALSE(numbersItsFields("%1 %2", 1));    // a placeholder beyond the fields
    EXPECT_FALSE(numbersItsFields("%1 %3", 3));    // a gap
    EXPECT_FALSE(numbersItsFields("%1 %0", 1));    // "%0" is no placeholder
    EXPECT_FALSE(numbersItsFields("100% %1", 1));  // a '%' of its own
    EXPECT_FALSE(numbersItsFields("%1 %", 1));     // a '%' at the end
    EXPECT_TRUE(numbersItsFields("%1%2%3%4%5%6%7%8%9", 9));
}
