// Checks of single calls across the boundary: loading, the factory, every callback code and
// the texts a host may hand in.
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check_module.h"
#include "vorn_boundary_words.h"
#include "module_exports.h"
#include "event_record.h"

namespace vorn_host {

namespace {

// 1 << 20 is 1,048,576 characters: the length of the huge panel, control, event and request texts
// below.
const size_t kHugeText = 1 << 20;

// Adds `dots` dotted parts to "command" and ends with "=value"; for example, dots 2 gives
// "command.part0.part1=value". The checks use 32 and 40 parts.
std::string dottedText(int dots) {
    std::string text = "command";
    for (int i = 0; i < dots; ++i) text += ".part" + std::to_string(i);
    return text + "=value";
}

// Declares a const opened_module with the given name in the calling check's scope. When no library
// opened, the return leaves the calling check with the load error, so code after the macro may use
// opened.setup knowing that a library is loaded.
#define OPEN_OR_FAIL(context, opened)                 \
    const opened_module opened = openModule(context); \
    if (!opened.library) return check_outcome::failed(opened.error);

}  // namespace

// Passes as soon as the module opens. Nothing is created or called.
check_outcome checkModuleLoads(const check_context& context) {
    OPEN_OR_FAIL(context, opened);
    return check_outcome::passed();
}

// Reads the export list from the module file. When the list cannot be read, as with the ELF reader
// of the Windows build, the check is skipped rather than failed.
check_outcome checkExportsOnlyFactory(const check_context& context) {
    std::string error;
    const auto symbols = moduleExports(context.modulePath, error);
    if (!symbols) return check_outcome::skipped(error);
    std::string others;
    bool factory = false;
    for (const std::string& name : *symbols) {
        if (name == kExportName) {
            factory = true;
        } else {
            // Joins every other export with ", ", for example "it also exports a, b", so the
            // failure names them all and not only the first.
            others += (others.empty() ? "" : ", ") + name;
        }
    }
    if (!factory) return check_outcome::failed(std::string("no export named ") + kExportName);
    if (!others.empty()) return check_outcome::failed("it also exports " + others);
    return check_outcome::passed();
}

// Creates and removes one script for each path in turn and stops at the first path that fails:
// creation must succeed and removal must leave no problems.
check_outcome checkFactoryPaths(const check_context& context) {
    OPEN_OR_FAIL(context, opened);
    // 64 * 1024 = 65,536 copies of 'p'.
    const std::string longPath(64 * 1024, 'p');
    const struct {
        const char* name;
        const char* path;
    } paths[] = {{"an empty path", ""},
                 {"a null path", nullptr},
                 {"a 64 KiB path", longPath.c_str()},
                 {"a non-ASCII path", "p\xc3\xa4nels/\xe2\x82\xac\xff"}};
    for (const auto& p : paths) {
        direct_script script(opened.setup, p.path);
        if (!script.created()) return check_outcome::failed(kNoScript + (" for " + std::string(p.name)));
        script.remove();
        if (!script.clean()) return check_outcome::failed(std::string(p.name) + ": " + firstLine(script.problems()));
    }
    return check_outcome::passed();
}

// Creates with an empty path and removes at once, with no calls between, so only the pairing of
// create and delete is judged.
check_outcome checkDeleteAfterCreate(const check_context& context) {
    OPEN_OR_FAIL(context, opened);
    direct_script script(opened.setup, "");
    if (!script.created()) return check_outcome::failed(kNoScript);
    // The ledger holds AS to once, last, and not missing.
    script.remove();
    return outcomeOf(script);
}

check_outcome checkCallbackCodes(const check_context& context) {
    OPEN_OR_FAIL(context, opened);
    direct_script script(opened.setup, "");
    if (!script.created()) return check_outcome::failed(kNoScript);
    char garbage[64];
    // The bytes start at 0x80 and step by 7. No byte before the last comes out zero, so the buffer
    // reads as a 63-byte string ended by the NUL set below.
    for (size_t i = 0; i < sizeof garbage; ++i) garbage[i] = static_cast<char>(0x80 + i * 7);
    garbage[sizeof garbage - 1] = '\0';
    // Both integer fields are zero and all three pointers are null, so the module gets a record
    // whose fields hold nothing.
    host_control_event nullFields{0, 0, nullptr, nullptr, nullptr};
    for (int code : {kCodeRecord, kCodeAuxRecord}) {
        script.call("code " + std::to_string(code) + " null", nullptr, code);
        script.call("code " + std::to_string(code) + " garbage", garbage, code);
    }
    script.call("code 2 null", nullptr, kCodeControlEvent);
    script.call("code 2 record of nulls", &nullFields, kCodeControlEvent);
    script.call("code 3 null", nullptr, kCodeParameterRequest);
    script.call("code 3 garbage text", garbage, kCodeParameterRequest);
    // Extreme values go through vorn_param_carrying as the argument of codes 4 and 7. The numbers
    // in the labels only name kCodeTimer and kCodeWord for the problem text.
    for (intptr_t n : {intptr_t{0}, intptr_t{-1}, intptr_t{INT_MIN}, intptr_t{INT_MAX}, intptr_t{0x7fffffff}}) {
        script.call("code 4 " + std::to_string(n), vorn_param_carrying(n), kCodeTimer);
        script.call("code 7 " + std::to_string(n), vorn_param_carrying(n), kCodeWord);
    }
    script.call("code 5 null", nullptr, kCodeRelease);
    // Codes that the earlier loops do not send, including 0, negative codes and the int extremes,
    // each with a null argument and with garbage.
    for (int code : {0, 8, 9, -1, 1000, INT_MIN, INT_MAX}) {
        script.call("code " + std::to_string(code) + " null", nullptr, code);
        script.call("code " + std::to_string(code) + " garbage", garbage, code);
    }
    // The outcome is read once, after removal, from what the script recorded over the whole
    // sequence of calls.
    script.remove();
    return outcomeOf(script);
}

// Every target gets each of seven texts twice: once as a full event, and once with the event's
// text pointer null.
check_outcome checkControlEventTexts(const check_context& context) {
    OPEN_OR_FAIL(context, opened);
    direct_script script(opened.setup, "");
    if (!script.created()) return check_outcome::failed(kNoScript);
    const std::string huge(kHugeText, 'h');
    // Besides the controls the module reports, two invented targets are added: one with a mebibyte
    // panel and control name, and one with both names empty.
    std::vector<panel_control> targets = learnVocabulary(opened.setup).controlsToExercise();
    targets.emplace_back(huge, huge);
    targets.emplace_back("", "");
    for (const auto& [panel, control] : targets) {
        for (const std::string& text : {std::string(), std::string("="), huge, "value=" + huge, dottedText(32),
                                        dottedText(40), std::string("%1%2%3")}) {
            event_record event(panel, control, text);
            script.call("event", event.record(), kCodeControlEvent);
            // A copy of the record whose text pointer alone is nulled; `event` still owns the
            // texts that the other fields point to.
            host_control_event withoutEvent = *event.record();
            withoutEvent.event = nullptr;
            script.call("event without its text", &withoutEvent, kCodeControlEvent);
        }
    }
    script.remove();
    return outcomeOf(script);
}

check_outcome checkRequestTexts(const check_context& context) {
    OPEN_OR_FAIL(context, opened);
    direct_script script(opened.setup, "");
    if (!script.created()) return check_outcome::failed(kNoScript);
    // `text` is a copy, not a reference, so &text[0] points to a writable, NUL-terminated buffer
    // that this call owns. For the empty string it points at the terminator.
    for (std::string text :
         {std::string("plain"), dottedText(40), std::string(), std::string("="), std::string(kHugeText, 'r'),
          "instance=" + std::string(kHugeText, 'i'), std::string("return=all"), std::string("%1=%2")}) {
        script.call("request", &text[0], kCodeParameterRequest);
    }
    script.remove();
    return outcomeOf(script);
}

}  // namespace vorn_host
