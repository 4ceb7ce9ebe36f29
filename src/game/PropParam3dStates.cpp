// A ball's special states: chains, coin ball, random and magnet models, burning.
#include <algorithm>

#include "assets/ResHelper.h"
#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "effects/RubberEffect.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "framework/EventID.h"
#include "game/FieldEffects.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

// An effect played at the ball and attached to it.
GameObject* PlayAttached(PropParam3d* ball, const char* path, float time) {
    if (!Level3d::Instance) return nullptr;
    GameObject* effect = FieldEffects::PlayEffect(path, ball->transform()->position(), std::nullopt, time);
    if (effect) effect->transform()->SetParent(ball->transform());
    return effect;
}

}  // namespace

void PropParam3d::setLockLv(int lv) {
    // Levels are held to 0 to 3, so cutting 2 from a lock of 1 ends at 0.
    _lock = std::clamp(lv, 0, 3);
    SetChains();
}

void PropParam3d::SetChains() {
    Level3d* level = Level3d::Instance;
    bool loading = level && (!level->isLoad || level->isChanging);
    // While the level loads or changes, a random (0) or magnet (-1) ball can be locked too;
    // otherwise only a value above 0 can. The LockedValue test keeps a second chain from saving -2
    // over the real value: going from lock 1 to 2 skips this block and only adds a chain in the
    // loop below.
    if (_lock >= 1 && (curValue() > 0 || loading) && curValue() != LockedValue) {
        canMerge = false;
        if (RubberEffect* rubber = Rubber()) rubber->Sleep();
        PlayAttached(this, "Effect/effect_chains_on", 1);
        LockMaterial(true);
        // Saved before the value is replaced, because the unlock branch reads it back: a 64 is
        // kept here as 64 while the ball counts as -2.
        lastValue = curValue();
        UpdateValue(LockedValue, false);
    } else if (_lock == 0 && curValue() == LockedValue) {
        UpdateValue(lastValue, false);
        Ref<PropParam3d> self = this;
        // Merging comes back 0.1 s after the unlock rather than at once; self is tested since the
        // ball may be gone by then.
        Tween::delayedCall(gameObject(), 0.1f, [self] {
            if (self) self->canMerge = true;
        });
        LockMaterial(false);
        // Applied again now that LockMaterial has put the old material back, as the call above ran
        // while the lock material was still on.
        UpdateValue(curValue(), false);
    }
    for (int j = 0; j < 3 && j < static_cast<int>(chains.size()); ++j) {
        // Chains below the lock level are made on demand; the others are only looked up, so none
        // is made just to be hidden. At lock 2, parts 0 and 1 show and part 2 is hidden if it
        // exists.
        GameObject* chain = j < _lock ? MakePart(chains, chainTemplates, j, transform()) : chains[j].get();
        if (!chain) continue;
        if (j < _lock) {
            if (RubberEffect* rubber = Rubber()) rubber->Sleep();
            if (!chain->activeSelf()) {
                PlayAttached(this, "Effect/effect_chains_on", 1);
                chain->SetActive(true);
            }
        } else {
            chain->SetActive(false);
        }
    }
}

void PropParam3d::CutChain(int cutNum) {
    int before = _lock;
    // From here on, before is the old level and _lock the new one. A ball that had no chain gets
    // no sound, effect or fire, and one with chains left stops after the sound and effect.
    setLockLv(before - cutNum);
    if (before == 0) return;
    AudioHelper::Singleton()->Play("UnlockBall", 1, 1);
    PlayAttached(this, "Effect/effect_chains_open", 1.2f);
    if (_lock > 0) return;
    GameData* data = GameData::Singleton();
    if (!data->mergeShown) {
        data->mergeShown = true;
        Level3d::SendMainWindow(MainWindowMsg::Play, true);
    }
    if (RubberEffect* rubber = Rubber()) rubber->WakeUp();
    SetTrailEf(2);
    burning = true;
}

void PropParam3d::setCoinBall(bool toCoin) {
    _coinBall = toCoin;
    if (!toCoin) {
        if (coinEft) ResHelper::DestroyGameObject(coinEft.get());
        coinEft = nullptr;
        return;
    }
    PlayAttached(this, "Effect/effect_ball_coins_change", 0.5f);
    Ref<PropParam3d> self = this;
    // The ball may be switched back during the half second, so its state is checked again before
    // the second effect is attached. coinEft keeps that effect so that setCoinBall(false) can
    // destroy it.
    Tween::delayedCall(gameObject(), 0.5f, [self] {
        if (!self || !self->coinBall()) return;
        self->coinEft = PlayAttached(self.get(), "Effect/effect_ball_coins_fly", -1);
    });
}

void PropParam3d::SetRandomBall() {
    Level3d* level = Level3d::Instance;
    if (level && level->IsMagnet()) {
        Ref<PropParam3d> self = this;
        // ResetBall puts the number back before it runs this action, and SetPropModel then saves
        // that number in lastValue. A magnet ball that was 32 goes -1, 32, 0 and still remembers
        // 32; a direct switch would have saved -1.
        ResetBall([self] {
            if (self) self->SetRandomBallModel();
        });
    } else {
        SetRandomBallModel();
    }
}

void PropParam3d::SetMagnetBall() {
    Level3d* level = Level3d::Instance;
    if (level && level->IsRandomBall()) {
        Ref<PropParam3d> self = this;
        ResetBall([self] {
            if (self) self->SetMagnetBallModel();
        });
    } else {
        SetMagnetBallModel();
    }
}

void PropParam3d::SetRandomBallModel() {
    SetPropModel(RandomValue, "colorModel", "Model/colorball", -1, "Effect/effect_colorball_kuoshan");
}

void PropParam3d::SetMagnetBallModel() {
    SetPropModel(MagnetValue, "magnetModel", "Model/magnet", 1, "Effect/effect_citie_kuoshan");
}

void PropParam3d::SetPropModel(int64_t value, const char* childName, const char* resource, float dir,
                               const char* arrivalEffect) {
    Level3d* level = Level3d::Instance;
    lastValue = curValue();
    UpdateValue(value, false);
    // Found only after a finished flight, since the arrival callback below gives the prop this
    // name and parent. ResetBall looks it up by the same name.
    Transform* existing = transform()->Find(childName);
    GameObject* prop = existing ? existing->gameObject() : nullptr;
    if (!prop && level) {
        prop = ResHelper::InstantiateResourcesModel(resource);
        if (prop) {
            Vector3 start = level->randomBallHolder && value == RandomValue
                                ? level->randomBallHolder->transform()->position()
                            : level->magnetBallHolder ? level->magnetBallHolder->transform()->position()
                                                      : Vector3{};
            prop->transform()->SetPosition(start);
            Ref<PropParam3d> self = this;
            Ref<GameObject> propRef = prop;
            std::string name = childName, effect = arrivalEffect;
            FieldEffects::PropFly(prop, start, transform()->position(), dir, 1, [self, propRef, name, effect] {
                if (!self || !propRef) return;
                if (Level3d::Instance) FieldEffects::PlayEffect(effect, self->transform()->position(), std::nullopt, 1);
                propRef->name = name;
                propRef->transform()->SetParent(self->transform());
                // A local position is relative to the parent, so it is cleared after SetParent to
                // centre the prop on the ball.
                propRef->transform()->SetLocalPosition(Vector3::zero());
                Level3d::SendMainWindow(MainWindowMsg::BoostersClickable, true);
            });
        }
    }
    if (prop) prop->SetActive(true);
    if (model) model->SetActive(false);
}

void PropParam3d::ResetBall(std::function<void()> endAction) {
    Transform* color = transform()->Find("colorModel");
    Transform* magnet = color ? nullptr : transform()->Find("magnetModel");
    Transform* propTrans = color ? color : magnet;
    Level3d* level = Level3d::Instance;
    // With no prop attached, or no level, nothing changes and endAction is not run.
    if (!propTrans || !level) return;
    GameObject* prop = propTrans->gameObject();
    bool isRandom = color != nullptr;
    // Detached first, so the prop flies free of the ball and a later Find under this ball does not
    // return it.
    propTrans->SetParent(nullptr);
    UpdateValue(lastValue, false);
    GameObject* holder = isRandom ? level->randomBallHolder.get() : level->magnetBallHolder.get();
    Vector3 end = holder ? holder->transform()->position() : Vector3{};
    Ref<GameObject> propRef = prop;
    Ref<PropParam3d> self = this;
    // The callers above that pass an endAction put on another prop, so the model stays hidden;
    // without one it shows when this prop arrives.
    bool showModel = !endAction;
    FieldEffects::PropFly(
        prop, prop->transform()->position(), end, isRandom ? 1 : -1, -1, [propRef, self, isRandom, showModel] {
            Level3d::SendMainWindow(MainWindowMsg::BoosterDone,
                                    std::string(isRandom ? WindowMsgPara::RandomBtn : WindowMsgPara::MagnetBtn));
            Level3d::SendMainWindow(MainWindowMsg::BoostersClickable, true);
            if (propRef) ResHelper::DestroyGameObject(propRef.get());
            if (showModel && self && self->model) self->model->SetActive(true);
        });
    GameData::Singleton()->AddStatisticCount(isRandom ? EventID::RandomBallCount : EventID::MagnetCount, 1, true);
    // Runs as soon as the flight has started, not when it lands, with the value already restored
    // above.
    if (endAction) endAction();
}
