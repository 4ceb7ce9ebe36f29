#pragma once
// One room of the field's stack: skinned walls, a barrier with a lock and a label showing the value
// that opens it, and a trigger volume whose resting balls end the round.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class Room : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> skinObs{5};
    engine::Ref<engine::GameObject> LockObj;
    engine::Ref<engine::GameObject> textObj;
    engine::Ref<engine::GameObject> leftBlock, rightBlock, centerBlock;
    engine::Ref<engine::GameObject> shatterObj;
    engine::Vector3 leftPos, rightPos;
    float deadTimeCt = 0;

    void ChangeSkins(const std::string& skinFolder);
    void ChangeTexture(engine::GameObject* curObj, const std::string& folderName, const std::string& texName);
    void ReSetBlock();
    void Lock();
    void Unlock(std::function<void()> onEnd);
    void SetDeadDetect(bool detect);
    void SetLabel(const std::string& text, bool shown);

    void LoadFields(engine::Fields& fields) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};
