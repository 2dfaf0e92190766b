#pragma once
// Texts that the senders and queries read in place: a literal or a string's text goes in as a
// pointer and a length, without a copy.
#include <cstring>

#include "vorn_string.h"

// A text that already exists, read in place: it must outlive the call it is passed to. It
// always ends in a NUL at data()[length()]. A null text is the empty text.
class text_view {
public:
    text_view(const char* text) : m_text(text ? text : ""), m_length(static_cast<unsigned>(std::strlen(m_text))) {}
    text_view(const vorn_string& text) : m_text(text), m_length(text.length()) {}

    const char* data() const { return m_text; }
    unsigned length() const { return m_length; }

private:
    const char* m_text;
    unsigned m_length;
};
