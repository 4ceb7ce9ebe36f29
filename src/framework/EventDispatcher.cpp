/*
 * Keeps two tables of listeners by event id, one for lasting listeners and one for those called a
 * single time, and calls them synchronously on dispatch. A dispatch serves the lasting listeners
 * first, in the order they were added, then takes the whole single-use list out of its table and
 * calls that. Both tables share the same add, remove and lookup helpers, which never leave an
 * empty list behind.
 */
#include "framework/EventDispatcher.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

void EventDispatcher::AddListener(int evtType, const EventAction& handler) {
    addListener(mEventHandlers, evtType, handler);
}

void EventDispatcher::AddListenerOnce(int evtType, const EventAction& handler) {
    addListener(mEventOnceHandlers, evtType, handler);
}

void EventDispatcher::RemoveListener(int evtType, const EventAction& handler) {
    removeListener(mEventHandlers, evtType, handler);
    removeListener(mEventOnceHandlers, evtType, handler);
}

void EventDispatcher::DispatchEvent(int evtId, const EventParam& parameter) {
    if (auto* list = getHandler(mEventHandlers, evtId)) {
        // Changes made by a listener apply from the next dispatch.
        std::vector<EventAction> snapshot = *list;
        for (const EventAction& handler : snapshot) handler(evtId, parameter);
    }
    // Looked up after the lasting listeners have run, so a single-use listener they add for this
    // id is still called in this dispatch.
    if (auto* once = getHandler(mEventOnceHandlers, evtId)) {
        std::vector<EventAction> handlers = std::move(*once);
        // Erased before the calls, so a handler that dispatches the same id again does not run
        // this list twice, and one that registers itself again lands in a fresh list.
        mEventOnceHandlers.erase(evtId);
        for (const EventAction& handler : handlers) handler(evtId, parameter);
    }
}

void EventDispatcher::Clear() {
    mEventHandlers.clear();
    mEventOnceHandlers.clear();
}

void EventDispatcher::addListener(Table& table, int evtType, const EventAction& handler) {
    auto* list = getHandler(table, evtType);
    // Duplicates are checked per table: a handler present in both is called twice by one dispatch.
    if (list && std::find(list->begin(), list->end(), handler) != list->end()) {
        engine::Log::Error("多次添加事件:" + std::to_string(evtType));
        return;
    }
    table[evtType].push_back(handler);
}

void EventDispatcher::removeListener(Table& table, int evtType, const EventAction& handler) {
    auto* list = getHandler(table, evtType);
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), handler);
    if (it == list->end()) return;
    list->erase(it);
    if (list->empty()) table.erase(evtType);
}

// The pointer stays valid while other ids are added, since std::map does not move its nodes, but
// not once this id is erased.
std::vector<EventAction>* EventDispatcher::getHandler(Table& table, int evtType) {
    auto it = table.find(evtType);
    return it == table.end() ? nullptr : &it->second;
}
