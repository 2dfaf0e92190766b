#pragma once
// Keeps one sorted map following another: only the entries that differ are touched, so that a big
// map that changed in one place costs a walk, not a copy. Used where a router of thousands of
// ports reports one route at a time.
#include <iterator>
#include <utility>

namespace vorn_host {

// Makes `held` hold what `now` holds, each of now's keys and values passed through `key` and
// `value` first (`key` must keep the keys' order). Tells `changed(key, value)` of each entry that
// is new or holds another value, and `gone(key)` of each that is no longer there, in order.
template <typename Held, typename Now, typename Key, typename Value, typename Changed, typename Gone>
void follow(Held& held, const Now& now, Key key, Value value, Changed changed, Gone gone) {
    auto h = held.begin();
    for (const auto& entry : now) {
        const auto k = key(entry.first);
        auto v = value(entry.second);
        while (h != held.end() && h->first < k) {
            gone(h->first);
            h = held.erase(h);
        }
        if (h != held.end() && h->first == k) {
            if (!(h->second == v)) {
                changed(k, v);
                h->second = std::move(v);
            }
            ++h;
        } else {
            changed(k, v);
            h = std::next(held.emplace_hint(h, k, std::move(v)));
        }
    }
    while (h != held.end()) {
        gone(h->first);
        h = held.erase(h);
    }
}

// The same, with keys and values as they are.
template <typename Map, typename Changed, typename Gone>
void follow(Map& held, const Map& now, Changed changed, Gone gone) {
    const auto same = [](const auto& x) -> const auto& {
        return x;
    };
    follow(held, now, same, same, changed, gone);
}

}  // namespace vorn_host
