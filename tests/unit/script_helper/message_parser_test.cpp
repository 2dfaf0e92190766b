/*
 * Tests the message parser through owned_parsed_message, which copies a text and exposes a
 * parsed_message record with a command, dot-separated parts and a value. Only the text before the
 * first '=' is split on dots, and empty fields anywhere stay as empty strings. Parts are capped,
 * and the last one keeps the unsplit rest. Null or empty input leaves the buffer null, and
 * unfilled fields point at empty text. Short texts are held inside the object and long ones
 * elsewhere. The last test checks that control_event and parameter_request read a value as a
 * number the same way vorn_string does.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_event.h"
#include "message_records.h"
#include "owned_parsed_message.h"

namespace {

// An owning copy of a record's fields, so they stay valid after the owned_parsed_message that
// parse builds is destroyed.
struct parsed {
    std::string command;
    std::vector<std::string> parts;
    std::string value;
    bool hasValue;
};

// The record's pointers point into the message's own copy, which ends on return, so each field is
// copied into a std::string first; only the first partCount parts are copied.
parsed parse(const char* text) {
    owned_parsed_message message(text);
    const parsed_message& record = message.record();
    parsed out{record.command, {}, record.value, record.hasValue};
    for (int i = 0; i < record.partCount; ++i) out.parts.push_back(record.parts[i]);
    return out;
}

}  // namespace

TEST(MessageParser, CommandAndValue) {
    const parsed p = parse("RouterDeviceNo=12");
    EXPECT_EQ(p.command, "RouterDeviceNo");
    EXPECT_EQ(p.value, "12");
    EXPECT_TRUE(p.parts.empty());
    EXPECT_TRUE(p.hasValue);
}

TEST(MessageParser, CommandAlone) {
    const parsed p = parse("_events");
    EXPECT_EQ(p.command, "_events");
    EXPECT_EQ(p.value, "");
    EXPECT_FALSE(p.hasValue);
}

TEST(MessageParser, DotsSplitPartsOnlyBeforeTheFirstEquals) {
    const parsed p = parse("a.b.c=d.e");
    EXPECT_EQ(p.command, "a");
    EXPECT_EQ(p.parts, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(p.value, "d.e");
    // Only the first '=' divides command from value, so in "a=b=c" the later '=' stays in the
    // value.
    EXPECT_EQ(parse("a=b=c").value, "b=c");
}

TEST(MessageParser, EmptyFieldsAtEitherEndAndBetweenDots) {
    const parsed leadingEquals = parse("=rest");
    EXPECT_EQ(leadingEquals.command, "");
    EXPECT_EQ(leadingEquals.value, "rest");
    const parsed leadingDot = parse(".first.second");
    EXPECT_EQ(leadingDot.command, "");
    EXPECT_EQ(leadingDot.parts, (std::vector<std::string>{"first", "second"}));
    // A trailing dot still opens a part, so "a." has one empty part, and "a..b" has an empty part
    // before "b".
    EXPECT_EQ(parse("a.").parts, (std::vector<std::string>{""}));
    EXPECT_EQ(parse("a..b").parts, (std::vector<std::string>{"", "b"}));
}

TEST(MessageParser, TheThirtySecondPartKeepsTheRestOfTheText) {
    std::string text = "c";
    // Builds "c.1.2.…34=v": 34 dotted fields after the command, more than the 32 parts the record
    // holds, so parts 1 to 31 are single numbers and the 32nd swallows ".33.34=v" along with the
    // '='.
    for (int i = 1; i <= 34; ++i) text += "." + std::to_string(i);
    text += "=v";
    const parsed p = parse(text.c_str());
    ASSERT_EQ(p.parts.size(), 32u);
    EXPECT_EQ(p.parts[30], "31");
    EXPECT_EQ(p.parts[31], "32.33.34=v");
    EXPECT_EQ(p.value, "");
    EXPECT_FALSE(p.hasValue);
}

TEST(MessageParser, NullAndEmptyTextsHaveNoBuffer) {
    // Both inputs take the same path: nothing is copied, so the buffer stays null while every
    // field still reads as empty.
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        owned_parsed_message message(text);
        const parsed_message& record = message.record();
        EXPECT_EQ(record.buffer, nullptr);
        EXPECT_STREQ(record.command, "");
        EXPECT_STREQ(record.value, "");
        EXPECT_EQ(record.partCount, 0);
        EXPECT_FALSE(record.hasValue);
    }
}

TEST(MessageParser, UnfilledFieldsPointAtAnEmptyTextNeverNull) {
    owned_parsed_message message("a.b");
    const parsed_message& record = message.record();
    // Slots past partCount are filled too, so a reader may index any slot up to kMaxMessageParts
    // without a null check.
    for (int i = record.partCount; i < kMaxMessageParts; ++i) {
        ASSERT_NE(record.parts[i], nullptr);
        EXPECT_STREQ(record.parts[i], "");
    }
    ASSERT_NE(record.value, nullptr);
}

TEST(MessageParser, LongTextsAreCopiedWhole) {
    const std::string longValue(100000, 'v');
    const parsed p = parse(("key=" + longValue).c_str());
    EXPECT_EQ(p.command, "key");
    EXPECT_EQ(p.value, longValue);
}

// Only texts shorter than the inline room live inside the object: one of exactly that length,
// with its terminator, would not fit.
TEST(MessageParser, OnlyTextsShorterThanTheInlineRoomLiveInsideTheObject) {
    for (const unsigned length : {owned_parsed_message::kInlineText - 1, owned_parsed_message::kInlineText}) {
        // "k=" plus length-2 'v's is exactly length characters, so the copy with its terminator
        // needs length+1 bytes.
        const std::string text = "k=" + std::string(length - 2, 'v');
        const owned_parsed_message message(text.c_str());
        const char* object = reinterpret_cast<const char*>(&message);
        const char* buffer = message.record().buffer;
        // A buffer address inside the object's own bytes means inline storage; any other address
        // means the text was stored elsewhere.
        const bool inside = buffer >= object && buffer < object + sizeof message;
        EXPECT_EQ(inside, length < owned_parsed_message::kInlineText) << length;
        EXPECT_EQ(std::string(message.record().value), std::string(length - 2, 'v'));
    }
}

TEST(MessageParser, TheRecordReadsItsOwnCopyNotTheCallersText) {
    char text[] = "command=value";
    owned_parsed_message message(text);
    // The caller's array is changed after construction; the record still reads "command", so it
    // parsed its own copy.
    text[0] = 'X';
    EXPECT_STREQ(message.record().command, "command");
}

// An event's and a request's value read as a number is the string library's reading of the
// value's text; a null event and null texts read as 0.
TEST(ControlEventReadings, AValueNumberIsTheStringLibrarysReading) {
    // The texts cover a sign, leading blanks, trailing letters, empty text, a bare minus, the int
    // minimum and an overflowing number. The expectation is computed by the same vorn_string
    // conversion, so the test pins agreement rather than particular results.
    for (const char* text : {"7", "+7", " 7", "7x", "", "-", "-2147483648", "99999999999999999999", "\t-7z"}) {
        host_event event("1", "Sources", std::string("value=") + text);
        EXPECT_EQ(control_event(*event.record()).valueNumber(), static_cast<int>(vorn_string(text))) << text;
        owned_parsed_message message((std::string("RouterDeviceNo=") + text).c_str());
        EXPECT_EQ(parameter_request(message.record()).valueNumber(), static_cast<int>(vorn_string(text))) << text;
    }
    EXPECT_EQ(control_event(*host_event("1", "Sources", "value=12").record()).valueNumber(), 12);
    // An all-zero, all-null event goes through the same valueNumber path as a parsed one.
    host_control_event empty{0, 0, nullptr, nullptr, nullptr};
    EXPECT_EQ(control_event(empty).valueNumber(), 0);
}
