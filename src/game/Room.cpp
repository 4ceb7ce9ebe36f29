/*
 * Dresses a room, opens and closes its barrier, and ends the round when a ball comes to rest in
 * its trigger. Lock closes the barrier again after Unlock has moved the side blocks and shown the
 * shattered piece. OnTriggerStay gathers resting time in deadTimeCt and OnTriggerExit clears it.
 * The level's alreadyDead flag, shared by the rooms, stops a second GameOver call from here until
 * SetDeadDetect resets it.
 */
#include "game/Room.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"

using namespace engine;

void Room::LoadFields(Fields& f) {
    f("skinObs", skinObs);
    f("LockObj", LockObj);
    f("textObj", textObj);
    f("leftBlock", leftBlock);
    f("rightBlock", rightBlock);
    f("centerBlock", centerBlock);
    f("shatterObj", shatterObj);
    f("leftPos", leftPos);
    f("rightPos", rightPos);
}

void Room::ChangeSkins(const std::string& skinFolder) {
    static const char* names[] = {"BgInner", "BackGround", "center", "left", "right"};
    // Entry i of skinObs takes name i, so the order of the list matters; entries past the fifth
    // are ignored and empty ones skipped.
    for (size_t i = 0; i < 5 && i < skinObs.size(); ++i) ChangeTexture(skinObs[i].get(), skinFolder, names[i]);
}

void Room::ChangeTexture(GameObject* curObj, const std::string& folderName, const std::string& texName) {
    if (!curObj) return;
    auto* renderer = curObj->GetComponent<MeshRenderer>();
    if (!renderer) return;
    auto texture = Texture2D::Load("Skins/" + folderName + "/" + texName);
    renderer->material()->SetTexture("_MainTex", texture);
}

void Room::ReSetBlock() {
    if (leftBlock) leftBlock->transform()->SetLocalPosition(leftPos);
    if (rightBlock) rightBlock->transform()->SetLocalPosition(rightPos);
    if (centerBlock) centerBlock->SetActive(true);
    if (shatterObj) shatterObj->SetActive(false);
}

void Room::Lock() {
    if (LockObj) LockObj->SetActive(true);
    ReSetBlock();
}

void Room::Unlock(std::function<void()> onEnd) {
    if (centerBlock) centerBlock->SetActive(false);
    if (LockObj) LockObj->SetActive(false);
    if (shatterObj) shatterObj->SetActive(true);
    if (leftBlock) {
        Vector3 p = leftBlock->transform()->localPosition();
        Tween::moveLocal(leftBlock.get(), {12.15f, p.y, p.z}, 0.7f);
    }
    if (rightBlock) {
        Vector3 p = rightBlock->transform()->localPosition();
        Tween::moveLocal(rightBlock.get(), {-11.2f, p.y, p.z}, 0.7f);
    }
    // onEnd runs after 0.4 s, while the side blocks are still sliding for their 0.7 s.
    Tween::delayedCall(gameObject(), 0.4f, std::move(onEnd));
}

void Room::SetDeadDetect(bool detect) {
    if (Level3d::Instance) Level3d::Instance->alreadyDead = false;
    if (auto* trigger = GetComponent<Collider>()) trigger->SetEnabled(detect);
}

void Room::SetLabel(const std::string& text, bool shown) {
    if (!textObj) return;
    textObj->SetActive(shown);
    if (auto* label = textObj->GetComponent<TextMesh>()) label->text = text;
}

void Room::OnTriggerStay(Collider* other) {
    Level3d* level = Level3d::Instance;
    if (!level || !other) return;
    Rigidbody* rb = other->attachedRigidbody();
    if (!rb || rb->velocity().magnitude() >= 0.01f || level->duringMagnet) return;
    if (!other->gameObject()->GetComponentInParent<PropParam3d>()) return;
    deadTimeCt += Time::fixedDeltaTime();
    // Each call for a resting ball adds one fixed step: at 0.02 s a step the limit is 0.2 s,
    // passed at about the eleventh call. The count belongs to the room, not to a ball.
    if (deadTimeCt > 10 * Time::fixedDeltaTime()) {
        deadTimeCt = 0;
        if (!level->alreadyDead) {
            level->alreadyDead = true;
            level->GameOver();
        }
    }
}

void Room::OnTriggerExit(Collider*) {
    // Any collider that leaves restarts the count for the whole room.
    deadTimeCt = 0;
}
