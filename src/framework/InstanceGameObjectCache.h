#pragma once
// Idle instantiated objects kept for reuse, per lower-cased key, each key with a limit.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

class InstanceGameObjectCache {
public:
    void SetGameobjectMaxCount(const std::string& key, int limit);
    int GetGameobjectMaxCount(const std::string& key) const;
    int GetCurCount(const std::string& key) const;
    void ResetMaxCount();
    void PushItem(engine::GameObject* item, const std::string& key);
    // The most recently returned idle instance of the key, active again; null when there is none.
    engine::GameObject* PopItem(const std::string& key);
    void DestroyExistItem(engine::GameObject* item, const std::string& key);
    void cleanAll();
    void clearSomeObj();
    void clearSomeHeroObj();
    bool contains(const std::string& key) const;

    static constexpr int DefaultMaxCount = 200;

private:
    static std::string Key(const std::string& key);
    // Instances destroyed from outside (a scene change) are dropped here rather than handed out.
    void DropDead(std::vector<engine::Ref<engine::GameObject>>& list) const;

    std::unordered_map<std::string, int> maxCountDict;
    int maxCount = DefaultMaxCount;
    mutable std::unordered_map<std::string, std::vector<engine::Ref<engine::GameObject>>> itemDict;
    int clearHeroFlag = 0;
};
