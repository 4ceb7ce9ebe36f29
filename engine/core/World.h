#pragma once
// The set of live scene objects and the lifecycle calls the frame loop makes on their components.
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class World {
public:
    // Calls `fn` on every live object in creation order; objects made during the walk are not visited.
    static void ForEachObject(const std::function<void(GameObject&)>& fn);
    // Every live root object in creation order.
    static std::vector<GameObject*> Roots();
    static size_t ObjectCount();

    // Lifecycle passes, called by the frame loop.
    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    // Runs `fn` when the LateUpdate phase now running ends (right away outside it), once for each
    // call: work the phase's components queue up to do together.
    static void AtLateUpdateEnd(void (*fn)());
    // A component with nothing to do in `phase` for a while leaves the phase's list; rejoining puts
    // it back in its place in the phase's order.
    static void LeavePhase(Component* component, Component::Hook phase);
    static void RejoinPhase(Component* component, Component::Hook phase);
    static void RunDestroys();  // deferred and delayed destroys that are due
    static void SendApplicationFocus(bool focus);
    static void SendApplicationPause(bool paused);
    static void SendApplicationQuit();

    // Holds Awake/OnEnable of new components until the matching End, so a template's whole tree
    // exists (and its fields are set) before any of its components wakes up.
    static void BeginConstruction();
    static void EndConstruction();

    // Destroys every object at once (OnDestroy runs): the end of a run, or a fresh test.
    static void Clear();

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend void Destroy(GameObject*, float);
    friend void Destroy(Component*);
    friend void DestroyImmediate(GameObject*);
    friend void DestroyImmediate(Component*);
    static void QueueDestroy(GameObject* object, float delaySeconds);
    static void QueueDestroy(Component* component);
    static void DestroyNow(GameObject* object);
    static void DestroyNow(Component* component);
    static void Register(GameObject* object);
    static void Wake(Component* component);  // a new component
    static void WakeNow(Component* component);
    static void Awoke(Component* component);  // Awake is about to run: Start follows
    static void WaitForStart(Component* component);
    static void List(Component* component);  // onto the lists of the phases it has code for
    template <class Fn>
    static void RunPhase(Component::Hook phase, Fn fn);
    static void ActivationChanged(GameObject* object);
};

}  // namespace engine
