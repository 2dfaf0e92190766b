#pragma once
// SW-P-08's messages: the data of a frame (swp08_framing.h), a command byte and what follows.
// Numbers on the wire start at 0. The general forms carry a matrix and a level of up to 15 in one
// byte, and a destination and a source of up to 1023 as MOD 128 with their DIV 128 in a shared
// multiplier byte; the extended forms carry each number in bytes of its own, DIV 256 then MOD
// 256. A request takes the extended form only where a number needs it (isExtended).
//
//   connectRequest({0, 0}, 3, 1)     ->  02 00 00 03 01           CONNECT
//   connectRequest({0, 0}, 4175, 256) ->  82 00 00 10 4f 01 00    EXTENDED CONNECT (130)
//   readMessage(84 00 00 10 4f 01 00 00) ->  connected, matrix 0 level 0, 4175 <- 256
//
// readMessage reads what a router sends a controller that the link takes in: tallies and
// CONNECTED messages, tally dumps, protect tallies, and names. It gives null for any other
// command, and for a message cut short of what its own fields say it holds.
#include <optional>
#include <string>
#include <vector>

#include "swp08_framing.h"

namespace vorn_host::swp08 {

struct matrix_level {
    int matrix = 0;
    int level = 0;
};

// The general forms end where these begin.
const int kMostGeneralPort = 1023;
const int kMostGeneralMatrixLevel = 15;
// The longest names, asked for in every names request; a router answers in the length it has.
const std::size_t kNameBytesAsked = 32;

bool isExtended(matrix_level where, int destination, int source = 0);

bytes connectRequest(matrix_level where, int destination, int source);
bytes interrogateRequest(matrix_level where, int destination);
bytes tallyDumpRequest(matrix_level where);
bytes protectInterrogateRequest(matrix_level where, int destination);
bytes sourceNamesRequest(matrix_level where);
// Destinations' names belong to the matrix, not to one of its levels.
bytes destinationNamesRequest(matrix_level where);

enum class message_kind { tally, connected, tally_dump, protect, source_names, destination_names };

struct crosspoint {
    int destination;
    int source;  // as the message says: one beyond the matrix (1023 on a smaller one) feeds nothing
};

struct protect_state {
    int destination = 0;
    int protect = 0;  // 0 not protected; 1 protected; 2 protected against remote change; 3 by an OEM device
    int device = 0;   // the device that holds the protect
};

struct router_message {
    message_kind kind;
    matrix_level where;
    std::vector<crosspoint> crosspoints;  // a tally's or CONNECTED's one, or a dump's each
    protect_state protect;
    int firstName = 0;               // the number the first of `names` belongs to
    std::vector<std::string> names;  // without the spaces and NULs that pad them
};

std::optional<router_message> readMessage(const bytes& data);

// What a protect tally's protect is called, for the reason a route was refused.
std::string protectName(int protect);

}  // namespace vorn_host::swp08
