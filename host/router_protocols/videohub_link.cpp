/*
 * Drives a router that speaks in text blocks, each a header line and its lines. Opening connects
 * and reads blocks up to END PRELUDE:, which must have included a VIDEOHUB DEVICE: block. Every
 * block read passes through takeIn, which updates the counts, the view's routes and labels, and
 * keeps the routes of the latest routing block in m_lastReported. refresh takes in blocks until
 * its wait passes; route sends one routing line, waits for ACK or NAK, then for a routing block
 * showing that route. Connection, reconnection and step deadlines belong to m_connection.
 */
#include "videohub_link.h"

#include <algorithm>
#include <cstdlib>

namespace vorn_host {

namespace {

// Headers and keys as they come on the wire; a header is compared whole with a block's first line.
const char kScheme[] = "videohub://";
const char kPreludeEnd[] = "END PRELUDE:";
const char kDevice[] = "VIDEOHUB DEVICE:";
const char kRouting[] = "VIDEO OUTPUT ROUTING:";
const char kInputLabels[] = "INPUT LABELS:";
const char kOutputLabels[] = "OUTPUT LABELS:";
const char kAck[] = "ACK";
const char kNak[] = "NAK";
const char kInputsKey[] = "Video inputs:";
const char kOutputsKey[] = "Video outputs:";

// The whole number that follows `key` on a line, read up to its first non-digit: some routers
// run the next field on without a line end.
int numberAfter(const std::string& line, const char* key) {
    const std::string k = key;
    // -1 marks a line without the key; a key with no digits after it reads as 0, since atoi gives
    // 0.
    if (line.compare(0, k.size(), k) != 0) return -1;
    return std::atoi(line.c_str() + k.size());
}

}  // namespace

std::string videohubAddress(const std::string& url) {
    const std::string scheme = kScheme;
    if (url.compare(0, scheme.size(), scheme) != 0) return "";
    const std::string address = url.substr(scheme.size());
    return address.find(':') == std::string::npos ? "" : address;
}

videohub_link::videohub_link(const std::string& address, unsigned timeoutMs) : m_connection(address, timeoutMs) {}

videohub_link::~videohub_link() = default;

std::unique_ptr<videohub_link> videohub_link::open(const std::string& address, unsigned timeoutMs, std::string& error) {
    std::unique_ptr<videohub_link> link(new videohub_link(address, timeoutMs));
    // readPrelude runs as the step after connecting; its failure leaves the reason in problem().
    if (link->m_connection.connect([&] { return link->readPrelude(); })) return link;
    error = link->m_connection.problem();
    return nullptr;
}

bool videohub_link::readPrelude() {
    const auto deadline = m_connection.stepDeadline();
    // A fresh reader, so no part block kept from before a reconnect is joined to the new stream.
    m_reader = videohub_reader();
    bool sized = false;
    for (;;) {
        const block lines = nextBlock(deadline);
        // An empty block means the deadline passed or the link was cut off.
        if (lines.empty()) break;
        const std::string header = takeIn(lines);
        sized = sized || header == kDevice;
        if (header == kPreludeEnd) break;
    }
    if (sized) return true;
    // Cut off only while still open, so a lost connection's own reason is not overwritten.
    if (m_connection.open()) m_connection.cutOff(m_connection.address() + " sent no " + kDevice + " block");
    return false;
}

videohub_link::block videohub_link::nextBlock(clock_type::time_point deadline) {
    std::optional<block> lines;
    // Refuses bytes that would make one block longer than kMaxBlockBytes, handing receiveUntil the
    // reason.
    const auto take = [this](const char* bytes, std::size_t count, std::string& why) {
        if (m_reader.take(bytes, count)) return true;
        why = m_connection.address() + " sent a block of more than " + std::to_string(videohub_reader::kMaxBlockBytes) +
              " bytes; the link was closed";
        return false;
    };
    // The condition stores each block as it tests, so the block that ended the wait is the one
    // returned.
    m_connection.receiveUntil(
        deadline, [&] { return (lines = m_reader.next()).has_value(); }, take);
    return lines ? *lines : block{};
}

std::string videohub_link::takeIn(const block& lines) {
    const std::string& header = lines.front();
    if (header == kDevice) {
        for (const std::string& line : lines) {
            if (numberAfter(line, kInputsKey) >= 0) m_inputs = numberAfter(line, kInputsKey);
            // A count whose key is absent from the block keeps its earlier value.
            if (numberAfter(line, kOutputsKey) >= 0) m_outputs = numberAfter(line, kOutputsKey);
        }
    } else if (header == kRouting) {
        // Cleared for each routing block, so route() confirms only against the latest one.
        m_lastReported.clear();
        for (size_t i = 1; i < lines.size(); ++i) {
            char* end = nullptr;
            const long destination = std::strtol(lines[i].c_str(), &end, 10);
            const long source = std::strtol(end, &end, 10);
            // Each line is "DESTINATION SOURCE", "4 2" giving 4 and 2; trailing text or a pair
            // keepRoute rejects is skipped and not recorded.
            if (*end != '\0' || !keepRoute(m_view, destination, source)) continue;
            m_lastReported.emplace_back(static_cast<int>(destination), static_cast<int>(source));
        }
    } else if (header == kInputLabels || header == kOutputLabels) {
        const port_side side = header == kInputLabels ? port_side::source : port_side::destination;
        for (size_t i = 1; i < lines.size(); ++i) {
            char* end = nullptr;
            const long number = std::strtol(lines[i].c_str(), &end, 10);
            // A label line needs digits then one space: "2 Camera 3" labels port 2 "Camera 3".
            if (end == lines[i].c_str() || *end != ' ') continue;
            keepLabel(m_view, side, number, end + 1);
        }
    }
    return header;
}

bool videohub_link::refresh(unsigned waitMs) {
    const unsigned long before = m_view.changes;
    // While down, only reconnects when due, reporting that attempt's result.
    if (!m_connection.open()) return m_connection.reconnectIfDue([this] { return readPrelude(); });
    const auto deadline = clock_type::now() + std::chrono::milliseconds(waitMs);
    for (block lines = nextBlock(deadline); !lines.empty(); lines = nextBlock(deadline)) takeIn(lines);
    return m_view.changes != before;
}

videohub_link::route_result videohub_link::route(int destination, int source) {
    if (!m_connection.open() && !m_connection.reconnect([this] { return readPrelude(); })) return route_result::lost;
    // For destination 4 and source 2: "VIDEO OUTPUT ROUTING:\n4 2\n\n", the blank line ending the
    // block.
    const std::string block =
        std::string(kRouting) + "\n" + std::to_string(destination) + " " + std::to_string(source) + "\n\n";
    // One step deadline covers every block read while waiting for the acknowledgement.
    const auto ackDeadline = m_connection.stepDeadline();
    if (!m_connection.send(block, ackDeadline)) return route_result::lost;
    for (;;) {
        const std::vector<std::string> reply = nextBlock(ackDeadline);
        if (reply.empty()) return m_connection.whyNothingCame();
        // Blocks that come before ACK or NAK, such as other routing news, are still taken in.
        const std::string header = takeIn(reply);
        if (header == kNak) return route_result::nak;
        if (header == kAck) break;
    }
    const auto statusDeadline = m_connection.stepDeadline();
    for (;;) {
        const std::vector<std::string> status = nextBlock(statusDeadline);
        if (status.empty()) {
            const route_result why = m_connection.whyNothingCame();
            // The ACK did come, so silence now means the route went but was not seen applied.
            return why == route_result::no_ack ? route_result::unconfirmed : why;
        }
        // Only routing blocks can confirm; others are taken in and the wait goes on until the
        // deadline.
        if (takeIn(status) != kRouting) continue;
        for (const auto& [d, s] : m_lastReported) {
            if (d == destination && s == source) return route_result::confirmed;
        }
    }
}

}  // namespace vorn_host
