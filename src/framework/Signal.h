#pragma once
// A typed notification with any number of listeners, called in the order they connected. A listener
// connected or disconnected during a call counts from the next call on.
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    // An id for Disconnect.
    int Connect(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void Disconnect(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void Emit(Args... args) const {
        const std::vector<Entry> now = listeners_;
        for (const Entry& e : now) e.listener(args...);
    }

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};
