/*
 * Shows the router panel and colours its take button on construction, then answers the host's
 * callbacks. List selections store the picked source and destination, the take button sends one
 * connect for the stored device and picks, and parameter requests set or report the device, store
 * the instance name or describe events and commands. deviceNumber, selectedSource and
 * selectedDestination are shared between these callbacks, and take sends nothing until all three
 * are set.
 */
#include "Router.h"

#include "router_vocabulary.h"

Router::Router(vorn_host_command* host, const char* path) : vorn_script_helper(host, path) {
    panelShow(decimalText(kRouterPanel), kPanelFile, "");
    textPut(kTakeButtonColourProperty, kTakeButtonColour, decimalText(kRouterPanel), decimalText(kTakeButton));
}

Router::~Router() = default;

void Router::controlCallback(control_event& event) {
    // Events from any other panel are ignored.
    if (!(event.panel() == kRouterPanel)) return;
    const vorn_string id = event.id();
    // The take button is matched by its number (500), the two lists by their names.
    if (static_cast<int>(id) == kTakeButton) {
        take();
    } else if (id == kSourceList) {
        selectedSource = event.valueNumber();
    } else if (id == kDestinationList) {
        selectedDestination = event.valueNumber();
    }
}

// Connects the picked source to the picked destination, then clears both lists' selection.
// Until the device and both picks are known there is no route to take, and nothing is sent.
void Router::take() {
    if (!deviceNumber || !selectedSource || !selectedDestination) return;
    routerConnect(*deviceNumber, *selectedSource, *selectedDestination, "", false);
    const vorn_string panel = decimalText(kRouterPanel);
    const vorn_string cleared = decimalText(kClearedSelection);
    textPut(kSourceSelectionProperty, cleared, panel, kSourceList);
    textPut(kDestinationSelectionProperty, cleared, panel, kDestinationList);
}

int Router::recordCallback(host_record&) {
    return 0;
}

vorn_string Router::parameterCallback(parameter_request& request) {
    const vorn_string command = request.command();
    if (command == kDeviceRequest) {
        // The device is stored and passed on to both lists; the host gets an empty answer.
        setDevice(request.valueNumber());
        return vorn_string();
    }
    if (command == kReturnRequest) return answerReturn(request.value());
    if (command == kInstanceRequest) {
        const vorn_string value = request.value();
        if (value != instanceName) instanceName = value;
        return vorn_string();
    }
    if (command == kEventsRequest) return oneLineAnswer(kEventsAnswer);
    if (command == kCommandsRequest) return oneLineAnswer(kCommandsAnswer);
    return vorn_string();
}

vorn_string Router::answerReturn(const vorn_string& what) const {
    // With device 7 the one-line answer to "all" is "RouterDeviceNo=7"; while no device is set it
    // is "RouterDeviceNo=".
    if (what == kReturnAll) return oneLineAnswer(vorn_string(kAllParametersFormat).arg(deviceText()));
    // Asking for "RouterDeviceNo" alone fills "%1=%2" with the name and the device; any other name
    // gets an empty answer.
    if (what == kDeviceRequest) return vorn_string(kOneParameterFormat).arg(what).arg(deviceText());
    return vorn_string();
}

// Stores the device and tells both lists which device they show.
void Router::setDevice(int device) {
    deviceNumber = device;
    const vorn_string text = decimalText(device);
    const vorn_string panel = decimalText(kRouterPanel);
    textPut(kDeviceProperty, text, panel, kSourceList);
    textPut(kDeviceProperty, text, panel, kDestinationList);
}

// The device in decimal; empty while the host has not set it.
vorn_string Router::deviceText() const {
    return deviceNumber ? decimalText(*deviceNumber) : vorn_string();
}

vorn_string Router::oneLineAnswer(const vorn_string& line) {
    vorn_stringlist lines;
    lines << line;
    return lines.toString(kAnswerLineSeparator);
}

void Router::timerCallback(int id) {
    // Each timer that fires is stopped at once, with no other work.
    timerStop(id);
}
