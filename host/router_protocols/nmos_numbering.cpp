/*
 * Gives each port a number that keeps meaning one id. m_numbers maps an id to its index in
 * m_byNumber, and no entry is ever erased. takeAll sorts a whole reading by label, then id, before
 * taking each port, so new ports are numbered in that order; it then marks gone every entry the
 * reading did not hold. take and remove change one port at a time.
 */
#include "nmos_numbering.h"

#include <algorithm>
#include <set>

namespace vorn_host::nmos {

void port_numbering::takeAll(std::vector<port_resource> ports) {
    // The sort only decides the order of ports numbered for the first time; ports already known
    // keep their numbers whatever their place here.
    std::sort(ports.begin(), ports.end(), [](const port_resource& a, const port_resource& b) {
        return a.label != b.label ? a.label < b.label : a.id < b.id;
    });
    std::set<std::string> present;
    for (const port_resource& port : ports) {
        if (take(port)) present.insert(port.id);
    }
    // take already cleared gone for every port present, so this only marks those absent from the
    // reading; a port that take refused has no entry to mark.
    for (numbered& entry : m_byNumber) entry.gone = present.count(entry.port.id) == 0;
}

bool port_numbering::take(const port_resource& port) {
    const auto known = m_numbers.find(port.id);
    // A known port is updated in place even when the limit is reached; only a new port can be
    // refused.
    if (known != m_numbers.end()) {
        m_byNumber[static_cast<std::size_t>(known->second)] = {port, false};
        return true;
    }
    if (m_byNumber.size() >= kMostResources) return false;
    // count() before push_back is the index the entry gets: with 3 ports numbered, a new one
    // becomes 3.
    m_numbers[port.id] = count();
    m_byNumber.push_back({port, false});
    return true;
}

void port_numbering::remove(const std::string& id) {
    const auto known = m_numbers.find(id);
    // An unknown id is ignored.
    if (known != m_numbers.end()) m_byNumber[static_cast<std::size_t>(known->second)].gone = true;
}

const port_resource* port_numbering::at(int number) const {
    if (number < 0 || number >= count()) return nullptr;
    return &m_byNumber[static_cast<std::size_t>(number)].port;
}

bool port_numbering::gone(int number) const {
    return at(number) && m_byNumber[static_cast<std::size_t>(number)].gone;
}

std::optional<int> port_numbering::numberOf(const std::string& id) const {
    const auto known = m_numbers.find(id);
    return known == m_numbers.end() ? std::nullopt : std::optional<int>(known->second);
}

}  // namespace vorn_host::nmos
