#pragma once
// Engine-driven tasks with identifiers that can be paused, resumed and stopped, and a delayed call.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/Component.h"

class CoroutineManager : public engine::Component {
public:
    struct CoroutineTask {
        explicit CoroutineTask(int64_t id) : Id(id) {}
        int64_t Id;
        bool Running = true;
        bool Paused = false;
    };

    // The manager on its holder object "_CoroutineManager_", made on first use.
    static CoroutineManager* Singleton();

    // Starts the work under a new id; -1 when the holder object is inactive. The first step runs now.
    int64_t AddCoroutine(engine::Coroutine work);
    void RemoveCoroutine(int64_t id);
    void PauseCoroutine(int64_t id);
    void ResumeCoroutine(int64_t id);
    // Runs the callback once after `delayedTime` seconds; a negative delay runs it inside this call.
    int64_t DelayedCall(float delayedTime, std::function<void()> callback);

    bool HasTask(int64_t id) const { return mCoroutines.count(id) != 0; }

    void Awake() override;
    void OnDestroy() override;

private:
    static engine::Coroutine CoroutineWrapper(std::shared_ptr<CoroutineTask> task, engine::Coroutine work);
    static engine::Coroutine DelayedSteps(float delayedTime, std::function<void()> callback);

    inline static CoroutineManager* instance = nullptr;
    inline static std::map<int64_t, std::shared_ptr<CoroutineTask>> mCoroutines;
};
