#pragma once
// The components one phase of the frame loop calls, kept in the loop's order: by object creation,
// then by the order the object's components were added. A walk sees what the changes it causes
// leave in front of it (a component added to this or a later object), and nothing of objects made
// since it began, exactly as a walk over every object would.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class ComponentList {
public:
    struct Key {
        uint64_t object = 0, component = 0;
        auto operator<=>(const Key&) const = default;
    };

    void Add(Component* c, Key key) {
        auto at = std::upper_bound(entries_.begin(), entries_.end(), key,
                                   [](const Key& k, const Entry& e) { return k < e.key; });
        // One that left while a walk ran and comes back before the holes go takes its old place:
        // a key is in the list once, so Remove always finds the live entry.
        if (at != entries_.begin() && std::prev(at)->key == key && !std::prev(at)->component) {
            std::prev(at)->component = c;
            --holes_;
        } else {
            entries_.insert(at, Entry{key, c});
        }
        ++version_;
    }
    // Leaves a hole while a walk runs; holes go at the next quiet moment.
    void Remove(const Component* c, Key key) {
        auto at = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const Entry& e, const Key& k) { return e.key < k; });
        if (at == entries_.end() || at->component != c) return;
        at->component = nullptr;
        ++holes_;
        if (walking_ == 0 && holes_ * 4 > entries_.size()) Compact();
    }
    void Clear() {
        entries_.clear();
        holes_ = 0;
        ++version_;
    }
    size_t size() const { return entries_.size() - holes_; }

    // Calls `fn(component, objectIsActive)` for each component of an object older than
    // `objectsBefore`; whether its object is active is read once, at the object's first component.
    template <class Fn>
    void Walk(uint64_t objectsBefore, Fn fn) {
        ++walking_;
        uint64_t seen = version_;
        size_t i = 0;
        Key last;
        bool started = false;
        uint64_t currentObject = 0;
        bool active = false;
        for (;;) {
            if (seen != version_) {  // something was added: find our place again
                seen = version_;
                i = started ? Next(last) : 0;
            }
            if (i >= entries_.size() || entries_[i].key.object >= objectsBefore) break;
            const Entry e = entries_[i++];
            last = e.key;
            started = true;
            if (!e.component) continue;
            if (!currentObject || e.key.object != currentObject) {
                currentObject = e.key.object;
                active = e.component->gameObject()->activeInHierarchy();
            }
            fn(*e.component, active);
        }
        if (--walking_ == 0 && holes_ > 0) Compact();
    }

private:
    struct Entry {
        Key key;
        Component* component;
    };
    size_t Next(const Key& key) const {
        return std::upper_bound(entries_.begin(), entries_.end(), key,
                                [](const Key& k, const Entry& e) { return k < e.key; }) -
               entries_.begin();
    }
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.component; });
        holes_ = 0;
        ++version_;
    }

    std::vector<Entry> entries_;
    size_t holes_ = 0;
    uint64_t version_ = 0;
    int walking_ = 0;
};

}  // namespace engine
