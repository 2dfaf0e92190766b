#pragma once
// The numbers a link to an NMOS registry gives its senders (sources) or its receivers
// (destinations), from 0 on the wire. Those there when the link first connects are numbered in
// the order of their labels, then of their ids; one that registers later gets the next free
// number; one that goes away keeps its number and is shown as gone, and takes it up again if it
// comes back. A number never means another resource during a run. At most kMostResources.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "nmos_reader.h"

namespace vorn_host::nmos {

class port_numbering {
public:
    // Takes in every port a reading of the registry found: those numbered keep their numbers and
    // are no longer gone, the new ones are numbered in the order of their labels, then ids, and
    // those not among them are gone.
    void takeAll(std::vector<port_resource> ports);
    // One port that registered or changed; a new one is numbered next. False when every number
    // is given and it is new.
    bool take(const port_resource& port);
    // One that went away: it keeps its number, gone.
    void remove(const std::string& id);

    // How many numbers are given, gone ones too.
    int count() const { return static_cast<int>(m_byNumber.size()); }
    // The port numbered `number`; null beyond the numbers given.
    const port_resource* at(int number) const;
    bool gone(int number) const;
    std::optional<int> numberOf(const std::string& id) const;

private:
    struct numbered {
        port_resource port;
        bool gone = false;
    };
    std::vector<numbered> m_byNumber;
    std::map<std::string, int> m_numbers;  // id -> number
};

}  // namespace vorn_host::nmos
