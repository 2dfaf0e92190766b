#pragma once
// Texts made from a format with numbered placeholders, in one pass: every command line the
// script base sends and every trace it writes.
#include <cstring>
#include <initializer_list>

#include "compiled_format.h"
#include "text_view.h"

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
    // The same text from a format compiled with the module: its length is known before a
    // character is written, so it is written once, into storage of its size. It is defined below
    // and always inlined: where the format is a constant, the compiler then knows each run's
    // length and each placeholder's field, and writes each run without a loop.
    [[gnu::always_inline]] inline filled_text(const compiled_format& format, std::initializer_list<text_view> fields);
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

namespace filled_text_copy {

// Copies a field's `length` characters and returns where the first line break among them
// stands, or `length` when there is none.
inline unsigned copyLookingForLineBreak(char* to, const char* from, unsigned length) {
    for (unsigned i = 0; i < length; ++i) {
        const char c = from[i];
        to[i] = c;
        // Both line breaks are below '\r'+1: most characters take the first test only.
        if (static_cast<unsigned char>(c) <= '\r' && (c == '\n' || c == '\r')) {
            std::memcpy(to + i + 1, from + i + 1, length - i - 1);
            return i;
        }
    }
    return length;
}

// Copies a field to `to`, which stands at `offset` in the text, and returns its length. Where the
// field brings the text's first line break, `lineBreakAt` records where it stands in the text.
inline unsigned copyField(char* to, const text_view& field, unsigned offset, unsigned& lineBreakAt) {
    const unsigned length = field.length();
    if (field.digitsOnly()) {
        std::memcpy(to, field.data(), length);
        return length;
    }
    const unsigned at = copyLookingForLineBreak(to, field.data(), length);
    if (at < length && lineBreakAt == kNoLineBreak) lineBreakAt = offset + at;
    return length;
}

// Copies the `length` characters of a run of a format; returns the end of the copy.
inline char* copyRun(char* to, const char* from, unsigned length) {
    for (unsigned i = 0; i < length; ++i) to[i] = from[i];
    return to + length;
}

}  // namespace filled_text_copy

inline filled_text::filled_text(const compiled_format& format, std::initializer_list<text_view> fields)
    : m_text(m_inline), m_length(format.ownLength), m_lineBreakAt(kNoLineBreak) {
    using filled_text_copy::copyRun;
    const text_view* const field = fields.begin();
    const unsigned fieldCount = static_cast<unsigned>(fields.size());
    const unsigned placeholders = format.placeholders;
    // A placeholder beyond the fields stays as it is: its two characters.
    for (unsigned i = 0; i < placeholders; ++i) {
        const unsigned index = format.field[i];
        m_length += index < fieldCount ? field[index].length() : 2;
    }
    if (m_length > kInlineText) m_text = new char[m_length + 1];
    char* out = m_text;
#pragma GCC unroll 16
    for (unsigned i = 0; i < placeholders; ++i) {
        const char* run = format.text + format.runStart[i];
        out = copyRun(out, run, format.runLength[i]);
        const unsigned index = format.field[i];
        if (index >= fieldCount) {
            out = copyRun(out, run + format.runLength[i], 2);
            continue;
        }
        out += filled_text_copy::copyField(out, field[index], static_cast<unsigned>(out - m_text), m_lineBreakAt);
    }
    out = copyRun(out, format.text + format.runStart[placeholders], format.runLength[placeholders]);
    *out = '\0';
}
