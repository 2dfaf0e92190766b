#pragma once
// Texts made from a format with numbered placeholders, in one pass: every command line the
// script base sends and every trace it writes.
//
//   const char kTextPutFormat[] = "TP '%1=%2' '%3' '%4'";
//   static_assert(numbersItsFields(kTextPutFormat, 4), "...");   // checked when compiled
//   send(filled_text(kTextPutFormat, {property, value, panel, control}));
//
// Errors: none are raised. What a format holds beyond its fields stays as it is; a command's
// format is held to numbering its fields when the module is compiled, a trace's (the script's
// own) is filled as it comes. Where a field brings a line break, lineBreakAt says so, and the
// sender traces the line instead of sending it.
#include <cstring>
#include <initializer_list>

#include "text_view.h"

// Where a filled text's first line break stands when it holds none.
constexpr unsigned kNoLineBreak = ~0u;

// Whether `format` numbers its placeholders "%1" to "%N" for N `fields`, each at least once, and
// holds no other '%': what a command's format is held to when the module is compiled.
constexpr bool numbersItsFields(const char* format, unsigned fields) {
    unsigned seen = 0;
    for (; *format != '\0'; ++format) {
        if (*format != '%') continue;
        const char digit = format[1];
        if (digit < '1' || digit > '9' || static_cast<unsigned>(digit - '0') > fields) return false;
        seen |= 1u << (digit - '1');
        ++format;
    }
    return seen == (1u << fields) - 1;
}

// `format` with its placeholders "%1" to "%9" replaced by the fields, as a chain of single fills
// would replace them when no field holds a placeholder: the lowest number the format holds takes
// the first field, the next lowest the second, and so on; every "%N" of one number takes the
// same field. The fields are copied in as they are, once: a "%1" inside a field stays "%1". A
// placeholder beyond the fields, "%0" and a lone "%" stay as they are. Short texts are made
// without heap allocation.
// While the fields are copied, the first CR or LF that one brings is noted (lineBreakAt).
class filled_text {
public:
    filled_text(const char* format, std::initializer_list<text_view> fields);
    ~filled_text();
    filled_text(const filled_text&) = delete;
    filled_text& operator=(const filled_text&) = delete;

    const char* text() const { return m_text; }
    unsigned length() const { return m_length; }
    // Where the first line break that a field brought stands in text(); kNoLineBreak if none.
    unsigned lineBreakAt() const { return m_lineBreakAt; }

    static const unsigned kInlineText = 127;

private:
    static constexpr unsigned kMaxFields = 9;  // "%1" to "%9"
    static constexpr unsigned kNoField = kMaxFields;
    static bool numberedWithoutGaps(unsigned digits);
    static void rankFields(unsigned digits, unsigned char (&fieldOf)[kMaxFields]);
    unsigned fill(const char* format, std::initializer_list<text_view> fields, char* out, unsigned capacity,
                  const unsigned char* fieldOf, unsigned& digits);

    char* m_text;
    unsigned m_length;
    unsigned m_lineBreakAt;
    char m_inline[kInlineText + 1];
};
