#pragma once
// The parameter-request record that the module builds itself from a request's text, for the
// call that handles the request.
#include "vorn_records.h"

// A parsed_message built from a text, owning its copy of the text until it goes.
// Texts shorter than kInlineText characters are copied into the object itself.
class owned_parsed_message {
public:
    explicit owned_parsed_message(const char* text);
    ~owned_parsed_message();
    owned_parsed_message(const owned_parsed_message&) = delete;
    owned_parsed_message& operator=(const owned_parsed_message&) = delete;

    const parsed_message& record() const { return m_record; }

    static const unsigned kInlineText = 64;

private:
    void copyText(const char* text, unsigned length);
    void splitBuffer(unsigned length);

    parsed_message m_record;
    char m_inline[kInlineText];
};
