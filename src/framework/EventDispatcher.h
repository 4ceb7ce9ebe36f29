/*
 * Offers one shared bus on which code registers handlers under an integer id and others dispatch
 * that id to them. Handlers are compared for equality, so removal needs a handler equal to the one
 * that was added.
 */
#pragma once
// The process-wide event bus: integer event ids from EventID, one optional parameter.
#include <map>
#include <vector>

#include "framework/EventAction.h"
#include "framework/SingletonTemplate.h"

class EventDispatcher : public SingletonTemplate<EventDispatcher> {
public:
    void AddListener(int evtType, const EventAction& handler);
    void AddListenerOnce(int evtType, const EventAction& handler);
    // Removes the handler from both tables, however it was added; an unknown handler changes
    // nothing.
    void RemoveListener(int evtType, const EventAction& handler);
    // Without a parameter, handlers receive std::monostate, the first alternative of EventParam.
    void DispatchEvent(int evtId, const EventParam& parameter = {});
    void Clear();

private:
    using Table = std::map<int, std::vector<EventAction>>;
    void addListener(Table& table, int evtType, const EventAction& handler);
    void removeListener(Table& table, int evtType, const EventAction& handler);
    std::vector<EventAction>* getHandler(Table& table, int evtType);

    Table mEventHandlers;
    Table mEventOnceHandlers;
};
