/*
 * Owns the registered game objects and takes their components through waking, enabling, starting,
 * the update phases and destruction. Wake enters a component in the lists of its phases and wakes
 * it, or queues it while a construction is open. RunStarts has to come before a phase can reach a
 * component, since the phases skip what has not started. Destroy only queues; RunDestroys carries
 * it out and then closes the gaps, so slots keep their place until that point.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/ComponentList.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct DelayedDestroy {
    Ref<GameObject> object;
    // On the scale of Time::time(), so a time scale of 0 holds delayed destroys back.
    float dueTime;
};

struct WorldState {
    std::vector<std::unique_ptr<GameObject>> objects;  // creation order; null where destroyed
    size_t live = 0;
    bool compact = false;
    // Depth of nested constructions; above 0, no component is woken.
    int construction = 0;
    uint64_t nextObjectSerial = 1, nextComponentSerial = 1;
    // What each phase calls: only components with code for it, and for Start only those awake and
    // not yet started (most frames start nothing).
    ComponentList fixedUpdates, updates, lateUpdates, starts;
    std::vector<Ref<Component>> pendingWake;
    std::vector<DelayedDestroy> destroyQueue;
    std::vector<Ref<Component>> componentDestroyQueue;
    std::vector<Ref<GameObject>> componentCompaction;
    bool inLateUpdate = false;
    std::vector<void (*)()> lateUpdateEnds;
};

WorldState& W() {
    static WorldState state;
    return state;
}

// Objects queued for destruction at once stop getting phase calls, although they exist until
// RunDestroys.
bool Runnable(const Component* c) {
    return c && c->enabled() && !c->gameObject()->destroyPending();
}

// Collects an object and all its descendants, parents before children.
void CollectTree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (Transform* child : root->transform()->children()) CollectTree(child->gameObject(), out);
}

// The serials are given out in Register and Wake, so a component must have passed through both
// before it is listed. Removal has to use the same key as the entry.
ComponentList::Key KeyOf(const Component* c) {
    return {c->gameObject()->serial(), c->serial()};
}

// The component's memory is about to go: no phase may call it again.
void Unlist(const Component* c) {
    WorldState& w = W();
    const ComponentList::Key key = KeyOf(c);
    for (ComponentList* list : {&w.fixedUpdates, &w.updates, &w.lateUpdates, &w.starts}) list->Remove(c, key);
}

ComponentList& ListFor(Component::Hook phase) {
    WorldState& w = W();
    // Takes a single phase, not a mix of bits: anything but the first two ends up in the late
    // list.
    return phase == Component::kFixedUpdate ? w.fixedUpdates : phase == Component::kUpdate ? w.updates : w.lateUpdates;
}

template <class Fn>
void ForEachComponent(Fn fn) {
    auto& objects = W().objects;
    // The count is fixed up front, so objects created by a callback are not visited. Components
    // are counted afresh on each turn, so one added to the current object is.
    size_t count = objects.size();
    for (size_t i = 0; i < count; ++i) {
        GameObject* object = objects[i].get();
        if (!object || !object->activeInHierarchy()) continue;
        for (size_t j = 0; objects[i] && j < object->components().size(); ++j)  // stop if destroyed meanwhile
            if (Component* c = object->components()[j].get()) fn(*c);
    }
}

}  // namespace

// Calls `fn` on the phase's components of active objects that existed when the walk began. One on a
// switched-off object leaves the list until its object is switched on again.
template <class Fn>
void World::RunPhase(Component::Hook phase, Fn fn) {
    ComponentList& list = ListFor(phase);
    list.Walk(W().nextObjectSerial, [&](Component& c, bool active) {
        if (active) return fn(c);
        list.Remove(&c, KeyOf(&c));
        // With the bit cleared, List can enter the component again later.
        c.listed_ &= ~phase;
    });
}

void World::List(Component* c) {
    for (Component::Hook phase : {Component::kFixedUpdate, Component::kUpdate, Component::kLateUpdate})
        if (c->HasHook(phase) && !(c->listed_ & phase)) {
            c->listed_ |= phase;
            ListFor(phase).Add(c, KeyOf(c));
        }
}

void World::Awoke(Component* c) {
    // Set before Awake is called, so an activation change made inside Awake does not wake the
    // component twice.
    c->awoken_ = true;
    WaitForStart(c);
}

void World::WaitForStart(Component* c) {
    // These two flags keep a component from being listed twice and from starting twice.
    if (c->started_ || c->waitsForStart_) return;
    c->waitsForStart_ = true;
    W().starts.Add(c, KeyOf(c));
}

// Reconciles every component of the object's subtree with its active and enabled state.
void World::ActivationChanged(GameObject* object) {
    // Objects under construction are left alone; EndConstruction wakes their queued components.
    if (W().construction > 0) return;
    std::vector<GameObject*> tree;
    // The tree is copied first because the callbacks below may add, move or detach children.
    CollectTree(object, tree);
    for (GameObject* o : tree) {
        bool active = o->activeInHierarchy();
        // Walks by index and reads the size each time, since Awake or OnEnable may add components
        // and move the array.
        for (size_t j = 0; j < o->components_.size(); ++j) {
            Component* c = o->components_[j].get();
            if (!c || c->destroying_) continue;
            if (active) List(c);
            if (active && !c->awoken_) {
                Awoke(c);
                c->Awake();
            }
            // Read after Awake, which may have switched the component off.
            bool shouldBeEnabled = active && c->enabled_ && c->awoken_;
            if (shouldBeEnabled) WaitForStart(c);
            if (shouldBeEnabled && !c->enabledCalled_) {
                // The flag changes before the callback, here and below, so a nested activation
                // change does not repeat it and OnEnable and OnDisable take turns.
                c->enabledCalled_ = true;
                c->OnEnable();
            } else if (!shouldBeEnabled && c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
    }
}

void World::Register(GameObject* object) {
    object->serial_ = W().nextObjectSerial++;
    // DestroyNow finds the object's slot by this index. The world owns the object from the next
    // line on.
    object->worldIndex_ = W().objects.size();
    W().objects.emplace_back(object);
    ++W().live;
}

void World::Wake(Component* c) {
    WorldState& w = W();
    // The serial is part of the list key, so it has to be set before List.
    c->serial_ = w.nextComponentSerial++;
    List(c);
    if (w.construction > 0) {
        // Held as a Ref because the component may be gone by the time construction ends.
        W().pendingWake.emplace_back(c);
        return;
    }
    WakeNow(c);
}

void World::WakeNow(Component* c) {
    if (!c->gameObject()->activeInHierarchy()) return;  // wakes on first activation
    Awoke(c);
    c->Awake();
    // Awake may have disabled or destroyed the component, switched its object off, or already had
    // it enabled through ActivationChanged, so each is tested again.
    if (c->enabled_ && !c->destroying_ && c->gameObject()->activeInHierarchy() && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

void World::BeginConstruction() {
    ++W().construction;
}

void World::EndConstruction() {
    // Only the outermost end wakes anything.
    if (--W().construction > 0) return;
    // The queue is moved out first because an Awake may open a construction of its own and queue
    // more.
    auto pending = std::move(W().pendingWake);
    W().pendingWake.clear();
    for (auto& ref : pending)
        if (Component* c = ref.get(); c && !c->awoken_) WakeNow(c);
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn) {
    auto& objects = W().objects;
    // Objects that `fn` creates are not visited.
    size_t count = objects.size();
    for (size_t i = 0; i < count; ++i)
        if (GameObject* o = objects[i].get()) fn(*o);
}

std::vector<GameObject*> World::Roots() {
    // Returns a copy, so Clear can destroy objects while going through it.
    std::vector<GameObject*> roots;
    for (auto& o : W().objects)
        if (o && !o->transform()->parent()) roots.push_back(o.get());
    return roots;
}

size_t World::ObjectCount() {
    return W().live;
}

void World::RunStarts() {
    WorldState& w = W();
    if (w.starts.size() == 0) return;
    w.starts.Walk(w.nextObjectSerial, [&w](Component& c, bool active) {
        // One switched off (or on a switched-off object) leaves the list: switching it on puts it back.
        w.starts.Remove(&c, KeyOf(&c));
        c.waitsForStart_ = false;
        if (!active || !c.awoken_ || c.started_ || !Runnable(&c) || c.destroying_) return;
        // Set before the call, so switching the component off and on inside Start does not list it
        // again.
        c.started_ = true;
        c.Start();
    });
}

void World::RunFixedUpdate() {
    RunPhase(Component::kFixedUpdate, [](Component& c) {
        // A component made during the frame gets no calls until RunStarts has started it.
        if (c.started_ && Runnable(&c)) c.FixedUpdate();
    });
}

void World::RunUpdate() {
    RunPhase(Component::kUpdate, [](Component& c) {
        if (c.started_ && Runnable(&c)) c.Update();
    });
}

void World::RunLateUpdate() {
    WorldState& w = W();
    w.inLateUpdate = true;
    RunPhase(Component::kLateUpdate, [](Component& c) {
        if (c.started_ && Runnable(&c)) c.LateUpdate();
    });
    // Cleared before the callbacks run: one that calls AtLateUpdateEnd is then served at once
    // instead of growing the vector under the loop.
    w.inLateUpdate = false;
    for (void (*fn)() : w.lateUpdateEnds) fn();
    w.lateUpdateEnds.clear();
}

void World::AtLateUpdateEnd(void (*fn)()) {
    if (W().inLateUpdate) W().lateUpdateEnds.push_back(fn);
    else fn();
}

void World::LeavePhase(Component* c, Component::Hook phase) {
    if (!(c->listed_ & phase)) return;
    // With the bit cleared, RejoinPhase brings the component back, and so does an
    // ActivationChanged that finds its object active, through List.
    c->listed_ &= ~phase;
    ListFor(phase).Remove(c, KeyOf(c));
}

void World::RejoinPhase(Component* c, Component::Hook phase) {
    // Does not ask whether the object is active; if it is not, RunPhase drops the entry on its
    // next walk.
    if (c->destroying_ || !c->HasHook(phase) || (c->listed_ & phase)) return;
    c->listed_ |= phase;
    ListFor(phase).Add(c, KeyOf(c));
}

void World::SendApplicationFocus(bool focus) {
    // Goes through the objects, not the phase lists, so components without update code and those
    // not yet started are told as well.
    ForEachComponent([focus](Component& c) {
        if (c.awoken_ && c.enabled()) c.OnApplicationFocus(focus);
    });
}

void World::SendApplicationPause(bool paused) {
    ForEachComponent([paused](Component& c) {
        if (c.awoken_ && c.enabled()) c.OnApplicationPause(paused);
    });
}

void World::SendApplicationQuit() {
    ForEachComponent([](Component& c) {
        if (c.awoken_ && c.enabled()) c.OnApplicationQuit();
    });
}

void World::RunDestroys() {
    WorldState& w = W();
    float now = Time::time();
    // Due entries leave the queue before any is destroyed, because OnDisable and OnDestroy may
    // queue more. Objects queued that way wait for the next call. An object given a delay of 2 at
    // time 5 goes in the first call at time 7 or later.
    std::vector<DelayedDestroy> due;
    auto& q = w.destroyQueue;
    for (auto it = q.begin(); it != q.end();) {
        if (!it->object) {
            it = q.erase(it);
        } else if (it->dueTime <= now) {
            due.push_back(*it);
            it = q.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : due)
        if (GameObject* o = d.object.get()) DestroyImmediate(o);

    // Taken after the objects, so components queued by their callbacks go in this same call; those
    // queued by the callbacks below wait for the next.
    auto components = std::move(w.componentDestroyQueue);
    w.componentDestroyQueue.clear();
    for (auto& ref : components)
        if (Component* c = ref.get()) DestroyImmediate(c);

    for (auto& ref : w.componentCompaction)
        if (GameObject* o = ref.get()) {
            auto& v = o->components_;
            v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
            // A combined mask cannot give up one component's bits, and the components behind a gap
            // have moved forward, so both records are built anew.
            o->hooks_ = 0;
            for (size_t j = 0; j < v.size(); ++j) {
                o->hooks_ |= v[j]->hooks_;
                if (j < GameObject::kKeptHooks) o->componentHooks_[j] = v[j]->hooks_;
            }
        }
    w.componentCompaction.clear();

    if (w.compact) {
        auto& v = w.objects;
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
        // Closing gaps shifts the slots: A, null, C becomes A, C and C's index drops from 2 to 1.
        // DestroyNow would not find C under the old one.
        for (size_t i = 0; i < v.size(); ++i) v[i]->worldIndex_ = i;
        w.compact = false;
    }
}

void World::Clear() {
    // The roots go first, so the components get their callbacks while the world is still in place.
    // Serials are not restarted and go on rising.
    for (GameObject* root : Roots()) DestroyImmediate(root);
    WorldState& w = W();
    w.destroyQueue.clear();
    w.componentDestroyQueue.clear();
    w.componentCompaction.clear();
    w.pendingWake.clear();
    w.objects.clear();
    w.live = 0;
    for (ComponentList* list : {&w.fixedUpdates, &w.updates, &w.lateUpdates, &w.starts}) list->Clear();
    w.compact = false;
    w.construction = 0;
}

void Destroy(GameObject* object, float delaySeconds) {
    World::QueueDestroy(object, delaySeconds);
}
void Destroy(Component* component) {
    World::QueueDestroy(component);
}
void DestroyImmediate(GameObject* object) {
    World::DestroyNow(object);
}
void DestroyImmediate(Component* component) {
    World::DestroyNow(component);
}

void World::QueueDestroy(GameObject* object, float delaySeconds) {
    if (!object || object->destroying_) return;
    // Without a delay the whole subtree is marked now and Runnable turns it away; with one it runs
    // on until it is due.
    if (delaySeconds <= 0) {
        std::vector<GameObject*> tree;
        CollectTree(object, tree);
        for (GameObject* o : tree) o->destroyPending_ = true;
    }
    W().destroyQueue.push_back({object, Time::time() + std::max(0.0f, delaySeconds)});
}

void World::QueueDestroy(Component* component) {
    if (!component || component->destroying_) return;
    // Nothing is marked here, so the component still gets its phase calls until RunDestroys.
    W().componentDestroyQueue.emplace_back(component);
}

void World::DestroyNow(GameObject* object) {
    if (!object || object->destroying_) return;
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    WorldState& w = W();
    // Marked before any callback, so destroying one of these objects again from a callback does
    // nothing.
    for (GameObject* o : tree) o->destroying_ = true;
    // Every enabled component in the tree gets OnDisable before the first one gets OnDestroy, so
    // none is torn down while another is still enabled.
    for (GameObject* o : tree)
        for (auto& c : o->components_)
            if (c && c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->destroying_ = true;
                c->OnDisable();
            }
    for (GameObject* o : tree)
        for (auto& c : o->components_)
            if (c) {
                c->destroying_ = true;
                c->StopAllCoroutines();
                // A component that never woke is removed without OnDestroy.
                if (c->awoken_) c->OnDestroy();
            }
    // Only the top object has a parent that survives; the links below it go with the tree.
    if (Transform* parent = object->transform()->parent()) parent->RemoveChild(object->transform());
    // The tree lists parents first, so going backwards frees children before their parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        size_t index = o->worldIndex_;
        if (index < w.objects.size() && w.objects[index].get() == o) {
            for (auto& c : o->components_)
                if (c) Unlist(c.get());
            // The slot is emptied, not erased, so walks by index and the other objects'
            // worldIndex_ stay valid until RunDestroys.
            w.objects[index].reset();
            --w.live;
            w.compact = true;
        }
    }
}

void World::DestroyNow(Component* component) {
    if (!component || component->destroying_) return;
    GameObject* owner = component->gameObject();
    // Set first, so a second destroy from OnDisable or OnDestroy returns at once.
    component->destroying_ = true;
    if (component->enabledCalled_) {
        component->enabledCalled_ = false;
        component->OnDisable();
    }
    component->StopAllCoroutines();
    if (component->awoken_) component->OnDestroy();
    // Has to come before the reset below, since the key is read from the component.
    Unlist(component);
    for (auto& c : owner->components_)
        if (c.get() == component) c.reset();
    // RunDestroys later closes the gap and rebuilds the owner's hook masks.
    W().componentCompaction.emplace_back(owner);
}

}  // namespace engine
