// Reading control properties back from the host and listing a panel's controls.
#include "filled_text.h"
#include "host_reply.h"
#include "vorn_boundary_words.h"
#include "vorn_script_helper.h"

#include <cstring>

namespace {

// The queries' formats, whose replies the script reads and hands back.
constexpr char kTextGet[] = "TG '%1' '%2' '%3'";   // panel, control, property
constexpr char kControlIdList[] = "XI '%1' '%2'";  // panel, filter
static_assert(numbersItsFields(kTextGet, 3) && numbersItsFields(kControlIdList, 2) &&
                  beginsWithWord(kTextGet, kTextGetCommand) && beginsWithWord(kControlIdList, kControlIdListCommand),
              "each query's format begins with its command's word and numbers its fields from 1");
// The property that asks for every property of a control; its reply is passed on whole.
const char kAllProperties[] = "all";
// Divides a property's name from its value in a reply, and one control identifier from the next.
const char kPropertyAssign = '=';
const char kControlIdSeparator = ',';
// A reply to "TG" that names another property than the one asked for.
const char kTextGetMismatchTrace[] =
    "textGet: value returned \"%1\" was not the value requested \"%2\" "
    "(value returned was \"%3\" from control \"%4\", on panel \"%5\")";

}  // namespace

void vorn_script_helper::textGet(text_view property, text_view panel, text_view control, vorn_string& value) {
    host_reply reply(hostLink, send(filled_text(kTextGet, {panel, control, property})));
    if (reply.empty()) {
        value = "";
        return;
    }
    const vorn_string whole(reply.text());
    reply.handBack();

    if (std::strcmp(property.data(), kAllProperties) == 0) {
        value = whole;
        return;
    }
    vorn_string name, rest;
    whole.split(kPropertyAssign, name, rest);
    if (std::strcmp(name, property.data()) == 0) {
        value = rest;
        return;
    }
    debugTrace(kTextGetMismatchTrace, name, property.data(), whole, control.data(), panel.data(), "", "", "", "");
    value = "";
}

vorn_stringlist vorn_script_helper::controlIdList(text_view panel, text_view filter) {
    host_reply reply(hostLink, send(filled_text(kControlIdList, {panel, filter})));
    if (reply.empty()) return vorn_stringlist();
    return vorn_stringlist(vorn_string(reply.text()), kControlIdSeparator);
}
