#pragma once
// The wrappers through which handlers read what the host hands in. Each is made by the base for
// one call into a handler and lives for that call only, as the record it reads does.
#include "vorn_records.h"
#include "vorn_string.h"

// A host pointer that the module passes on to a handler without reading it.
class host_record {
public:
    explicit host_record(void* pointer) : m_pointer(pointer) {}
    void* pointer() const { return m_pointer; }

private:
    void* m_pointer;
};

// A control event from the host. The record is the host's and is read only during the call
// that delivered it. Every accessor returns a new text; a null text in the record, or a null
// event, reads as the empty text.
class control_event {
public:
    explicit control_event(const host_control_event& record) : m_record(&record) {}

    vorn_string panel() const;
    vorn_string id() const;
    vorn_string command() const;
    vorn_string value() const;

    // int(value()): the value read as the string library reads a number.
    int valueNumber() const;

private:
    const char* eventValue() const;

    const host_control_event* m_record;
};

// A parameter request, read through the parsed record of its text.
class parameter_request {
public:
    explicit parameter_request(const parsed_message& message) : m_message(&message) {}

    vorn_string command() const;
    vorn_string value() const;

    // int(value()): the value read as the string library reads a number.
    int valueNumber() const;

private:
    const parsed_message* m_message;
};
