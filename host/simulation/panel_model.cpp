/*
 * Holds the host's panels and their controls in vectors, kept in the order first seen and searched
 * linearly. show parses a panel file into a separate panel and stores it only once the whole file
 * has parsed. put creates the panel and the control on demand. Queries return null for an unknown
 * panel, while view and controls flatten everything for drawing.
 */
#include "panel_model.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vorn_host {

namespace {

const char kAllProperties[] = "all";

}  // namespace

bool panel_model::show(const std::string& panelId, const std::string& filePath, std::string& error) {
    std::ifstream file(filePath);
    if (!file) {
        error = "cannot read panel file " + filePath;
        return false;
    }
    // Building into a local panel means a read or parse error leaves the stored panel as it was.
    panel loaded{panelId, {}};
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        std::istringstream words(line);
        std::string keyword, id, setting;
        // Blank lines and lines whose first word starts with '#' are skipped.
        if (!(words >> keyword) || keyword[0] == '#') continue;
        const bool known = keyword == kPanelFileControl || keyword == kPanelFileList || keyword == kPanelFileButton ||
                           keyword == kPanelFileLabel;
        if (!known || !(words >> id)) {
            error =
                filePath + ":" + std::to_string(number) + ": expected: control|list|button|label ID [name=value ...]";
            return false;
        }
        // An id repeated in the file reuses one control, so later settings overwrite earlier ones.
        control& c = controlNamed(loaded, id);
        c.listed = true;
        c.kind = keyword;
        while (words >> setting) {
            const size_t equals = setting.find('=');
            const std::string name = setting.substr(0, equals);
            // A setting without '=' is stored under the whole word with an empty value.
            const std::string value = equals == std::string::npos ? "" : setting.substr(equals + 1);
            if (keyword == kPanelFileList && name == kPanelFileItems) {
                // "items" and "ports" are taken apart only on list lines; on any other kind they
                // are stored as ordinary properties. atoi gives 0 for text that is not a number.
                c.items = std::atoi(value.c_str());
            } else if (keyword == kPanelFileList && name == kPanelFilePorts) {
                if (value != kPanelFileSources && value != kPanelFileDestinations) {
                    error = filePath + ":" + std::to_string(number) + ": " + kPanelFilePorts + "=" + value +
                            ": a list shows " + kPanelFileSources + " or " + kPanelFileDestinations;
                    return false;
                }
                c.ports = value;
            } else {
                set(c.values, name, value);
            }
        }
    }
    // The replacement drops every control and put count the script built up before this show.
    panelNamed(panelId) = loaded;
    return true;
}

// The panel and the control are created if unknown. Such a control is not listed and has no kind,
// and each put is counted even when the value is unchanged.
void panel_model::put(const std::string& panelId, const std::string& controlId, const std::string& property,
                      const std::string& value) {
    control& c = controlNamed(panelNamed(panelId), controlId);
    set(c.values, property, value);
    ++c.puts;
}

std::optional<std::string> panel_model::get(const std::string& panelId, const std::string& controlId,
                                            const std::string& property) const {
    const panel* p = findPanel(panelId);
    if (!p) return std::nullopt;
    for (const control& c : p->controls) {
        if (c.id != controlId) continue;
        std::string all;
        for (const auto& [name, value] : c.values) {
            // With "all", a property actually named "all" cannot be fetched alone.
            if (property == kAllProperties) {
                all += (all.empty() ? "" : "\n") + name + "=" + value;
            } else if (name == property) {
                return name + "=" + value;
            }
        }
        // For "all", a control with no properties gives an empty string, not null.
        if (property == kAllProperties) return all;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> panel_model::controlIds(const std::string& panelId, const std::string& filter) const {
    const panel* p = findPanel(panelId);
    if (!p) return std::nullopt;
    std::string ids;
    for (const control& c : p->controls) {
        // A prefix match, so an empty filter matches every control. No match gives an empty
        // string.
        if (c.id.compare(0, filter.size(), filter) != 0) continue;
        ids += (ids.empty() ? "" : ",") + c.id;
    }
    return ids;
}

// Prints ids and properties only; kind, items, ports and puts are left out.
void panel_model::print(std::ostream& out) const {
    for (const panel& p : m_panels) {
        out << "panel " << p.id << "\n";
        for (const control& c : p.controls) {
            out << "  " << c.id;
            for (const auto& [name, value] : c.values) out << " " << name << "=" << value;
            out << "\n";
        }
    }
}

panel_model::panel& panel_model::panelNamed(const std::string& id) {
    for (panel& p : m_panels) {
        if (p.id == id) return p;
    }
    m_panels.push_back({id, {}});
    return m_panels.back();
}

const panel_model::panel* panel_model::findPanel(const std::string& id) const {
    for (const panel& p : m_panels) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

panel_model::control& panel_model::controlNamed(panel& p, const std::string& id) {
    for (control& c : p.controls) {
        if (c.id == id) return c;
    }
    // A new control is unlisted, with no kind, no items, no ports and no puts.
    p.controls.push_back({id, {}, false, "", 0, "", 0});
    return p.controls.back();
}

// An existing name keeps its place and only its value changes; a new name is appended.
void panel_model::set(properties& values, const std::string& name, const std::string& value) {
    for (auto& entry : values) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    values.emplace_back(name, value);
}

std::vector<std::pair<std::string, std::string>> panel_model::controls() const {
    std::vector<std::pair<std::string, std::string>> all;
    for (const panel& p : m_panels) {
        for (const control& c : p.controls) all.emplace_back(p.id, c.id);
    }
    return all;
}

bool panel_model::lists(const std::string& panelId, const std::string& controlId) const {
    const panel* p = findPanel(panelId);
    if (!p) return false;
    for (const control& c : p->controls) {
        // False for an unknown panel or control, and for controls made only by put.
        if (c.id == controlId) return c.listed;
    }
    return false;
}

std::vector<panel_model::panel_view> panel_model::view() const {
    std::vector<panel_view> panels;
    for (const panel& p : m_panels) {
        panel_view shown{p.id, {}};
        for (const control& c : p.controls) {
            shown.controls.push_back(
                {c.id, c.kind.empty() ? kPanelFileControl : c.kind, c.items, c.ports, c.values, c.puts});
        }
        panels.push_back(shown);
    }
    return panels;
}

}  // namespace vorn_host
