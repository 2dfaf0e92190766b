// The commands through which a script acts on its panel and on the router.
#include "debug_output.h"
#include "filled_text.h"
#include "vorn_boundary_words.h"
#include "vorn_script_helper.h"

#include <cstdio>

namespace {

// The senders' formats: "%N" is the sender's N-th field, inserted as it is. Each begins with its
// command's word and numbers its fields from 1, as checked below when the module is compiled.
// "PS": panel, then the script's path and "/" when there is a path, file, then extra when it is
// not empty.
constexpr char kPanelShow[] = "PS '%1' '%2'";                       // panel, file
constexpr char kPanelShowWithPath[] = "PS '%1' '%2/%3'";            // panel, path, file
constexpr char kPanelShowExtra[] = "PS '%1' '%2' '%3'";             // panel, file, extra
constexpr char kPanelShowWithPathExtra[] = "PS '%1' '%2/%3' '%4'";  // panel, path, file, extra
constexpr char kTextPut[] = "TP '%1=%2' '%3' '%4'";                 // property, value, panel, control
constexpr char kRouterConnect[] = "RC %1 %2 %3 ',%4' %5";           // device, source, destination, extra, flag
constexpr char kTimerStop[] = "ET %1";                              // timer
static_assert(numbersItsFields(kPanelShow, 2) && numbersItsFields(kPanelShowWithPath, 3) &&
                  numbersItsFields(kPanelShowExtra, 3) && numbersItsFields(kPanelShowWithPathExtra, 4) &&
                  numbersItsFields(kTextPut, 4) && numbersItsFields(kRouterConnect, 5) &&
                  numbersItsFields(kTimerStop, 1),
              "each sender's format numbers its fields from 1");
static_assert(beginsWithWord(kPanelShow, kPanelShowCommand) && beginsWithWord(kPanelShowWithPath, kPanelShowCommand) &&
                  beginsWithWord(kPanelShowExtra, kPanelShowCommand) &&
                  beginsWithWord(kPanelShowWithPathExtra, kPanelShowCommand) &&
                  beginsWithWord(kTextPut, kTextPutCommand) && beginsWithWord(kRouterConnect, kRouterConnectCommand) &&
                  beginsWithWord(kTimerStop, kTimerStopCommand),
              "each sender's format begins with its command's word");
// The flag of "RC", as the host reads it.
const char kTruthText[] = "1";
const char kFalsehoodText[] = "0";
// A command whose fields hold a CR or LF: the host would read it as two commands.
const char kLineBreakTrace[] = "command not sent, a field holds a line break: %.*s";

// Traces a command that is not sent, up to its first line break.
void traceLineBreak(const char* text, unsigned lineBreakAt) {
    char trace[160];
    std::snprintf(trace, sizeof trace, kLineBreakTrace, static_cast<int>(lineBreakAt), text);
    platformDebugOutput(trace);
}

}  // namespace

bool vorn_script_helper::panelShow(text_view panel, text_view file, text_view extra) {
    if (!hostLink) return true;
    const bool withPath = scriptPath.length() > 0;
    if (withPath && extra.length() > 0) {
        return send(filled_text(kPanelShowWithPathExtra, {panel, scriptPath, file, extra})) != nullptr;
    }
    if (withPath) return send(filled_text(kPanelShowWithPath, {panel, scriptPath, file})) != nullptr;
    if (extra.length() > 0) return send(filled_text(kPanelShowExtra, {panel, file, extra})) != nullptr;
    return send(filled_text(kPanelShow, {panel, file})) != nullptr;
}

void vorn_script_helper::textPut(text_view property, text_view value, text_view panel, text_view control) {
    send(filled_text(kTextPut, {property, value, panel, control}));
}

void vorn_script_helper::routerConnect(int device, int source, int destination, text_view extra, bool flag) {
    send(filled_text(kRouterConnect, {decimalText(device), decimalText(source), decimalText(destination), extra,
                                      flag ? kTruthText : kFalsehoodText}));
}

void vorn_script_helper::timerStop(int id) {
    send(filled_text(kTimerStop, {decimalText(id)}));
}

// A text with a line break would reach the host as two commands: it is traced, not sent.
char* vorn_script_helper::send(const filled_text& text) {
    if (!hostLink) return nullptr;
    if (text.lineBreakAt() != kNoLineBreak) {
        traceLineBreak(text.text(), text.lineBreakAt());
        return nullptr;
    }
    return hostLink->hostCommand(text.text(), kHostPerform);
}
