/*
 * Runs engine coroutines as numbered tasks that can be paused, resumed or stopped by id.
 * AddCoroutine records a task in the static table and hands the engine a wrapper, which drives the
 * real work step by step and checks the task's flags before each step. Control calls only change
 * those flags or drop the table entry; the wrapper reacts the next time the engine resumes it.
 * DelayedCall is built on the same path.
 */
#include "framework/CoroutineManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/IdAssginer.h"

using engine::Coroutine;

CoroutineManager* CoroutineManager::Singleton() {
    if (!instance) {
        engine::GameObject* holder = engine::GameObject::Create("_CoroutineManager_");
        instance = holder->AddComponent<CoroutineManager>();
        // Keeps the holder across scene loads, so running tasks outlive the scene that started
        // them.
        engine::DontDestroyOnLoad(holder);
    }
    return instance;
}

void CoroutineManager::Awake() {
    mCoroutines.clear();
}

void CoroutineManager::OnDestroy() {
    // Each wrapper holds its own reference to its task, so clearing the table alone would not stop
    // it; the flag does.
    for (auto& [id, task] : mCoroutines) task->Running = false;
    mCoroutines.clear();
    if (instance == this) instance = nullptr;
}

int64_t CoroutineManager::AddCoroutine(Coroutine work) {
    if (!gameObject()->activeInHierarchy()) return -1;
    auto task = std::make_shared<CoroutineTask>(IdAssginer::getId(IdAssginer::IdType::CoroutineId));
    // Must come before StartCoroutine: the first step runs inside that call, and work that ends
    // there removes its own entry. The returned id may therefore already be unknown to HasTask.
    mCoroutines[task->Id] = task;
    int64_t id = task->Id;
    StartCoroutine(CoroutineWrapper(task, std::move(work)));
    return id;
}

Coroutine CoroutineManager::CoroutineWrapper(std::shared_ptr<CoroutineTask> task, Coroutine work) {
    for (;;) {
        if (!task->Running) break;
        // While paused, the work is not advanced. A wait it has already yielded still runs out in
        // the engine, and the pause holds from the next resume.
        if (task->Paused) {
            co_yield nullptr;
            continue;
        }
        if (!work.MoveNext()) {
            task->Running = false;
            break;
        }
        co_yield work.Current();
    }
    // The table may already have dropped it (removed by id, or the manager went away).
    if (auto it = mCoroutines.find(task->Id); it != mCoroutines.end() && it->second == task) mCoroutines.erase(it);
}

void CoroutineManager::RemoveCoroutine(int64_t id) {
    auto it = mCoroutines.find(id);
    if (it == mCoroutines.end()) return;
    it->second->Running = false;
    mCoroutines.erase(it);
}

void CoroutineManager::PauseCoroutine(int64_t id) {
    auto it = mCoroutines.find(id);
    if (it == mCoroutines.end()) return engine::Log::Error("coroutine: " + std::to_string(id) + " is not exist!");
    it->second->Paused = true;
}

void CoroutineManager::ResumeCoroutine(int64_t id) {
    auto it = mCoroutines.find(id);
    if (it == mCoroutines.end()) return engine::Log::Error("coroutine: " + std::to_string(id) + " is not exist!");
    it->second->Paused = false;
}

Coroutine CoroutineManager::DelayedSteps(float delayedTime, std::function<void()> callback) {
    // A delay of 0 still yields once; only a negative one reaches the callback in the first step,
    // before DelayedCall has returned the id.
    if (delayedTime >= 0) co_yield engine::WaitForSeconds(delayedTime);
    if (callback) callback();
}

int64_t CoroutineManager::DelayedCall(float delayedTime, std::function<void()> callback) {
    return AddCoroutine(DelayedSteps(delayedTime, std::move(callback)));
}
