/*
 * Reads the host's control-event record and a parsed request, turning their texts into vorn_string
 * and their values into numbers through toInt.
 */
#include "message_records.h"

vorn_string control_event::panel() const {
    return vorn_string(m_record->panel);
}

vorn_string control_event::id() const {
    return vorn_string(m_record->control);
}

vorn_string control_event::command() const {
    return vorn_string(m_record->event ? m_record->event->command : nullptr);
}

vorn_string control_event::value() const {
    return vorn_string(eventValue());
}

// A control event whose record has no event part gives null for both its command and its value.
const char* control_event::eventValue() const {
    return m_record->event ? m_record->event->value : nullptr;
}

int control_event::valueNumber() const {
    return value().toInt();
}

vorn_string parameter_request::command() const {
    return vorn_string(m_message->command);
}

vorn_string parameter_request::value() const {
    return vorn_string(m_message->value);
}

int parameter_request::valueNumber() const {
    return value().toInt();
}
