/*
 * Gives a ball its value, look, contacts and merging. A contact calls Merge(), which claims both
 * balls through isAbsorb and flies the faster onto the slower; CompleteMerge() then doubles the
 * value on the one that stays, plays the effects and removes the other. UpdateValue() is where
 * value, size and look change together. FixedUpdate() keeps the ball in the plane and stores the
 * velocity that ImpactSpeed() needs at the next contact. The flags isAbsorb and isMergeEffect must
 * be released at the end of each merge, or the ball stays out of play.
 */
#include "game/PropParam3d.h"

#include <algorithm>
#include <cmath>

#include "assets/ResHelper.h"
#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "effects/RubberEffect.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "framework/GameObjectExtension.h"
#include "game/BallEvents.h"
#include "game/CameraCtr.h"
#include "game/Config.h"
#include "game/FieldEffects.h"
#include "game/Level3d.h"
#include "sdk/haptics/Haptics.h"
#include "services/AnalyticsManager.h"
#include "ui/UIManager.h"

using namespace engine;

void PropParam3d::LoadFields(Fields& f) {
    f("mergeEffectTime", mergeEffectTime);
    f("useBlackOutLine", useBlackOutLine);
    f("alwayFront", alwayFront);
    f("trailTemplates", trailTemplates);
    f("chainTemplates", chainTemplates);
    // The slots start empty, one for each template; MakePart() fills them on first use. The
    // templates must have been read before their number is known.
    trails.resize(trailTemplates.size());
    chains.resize(chainTemplates.size());
    f("model", model);
}

Rigidbody* PropParam3d::body() const {
    // Every ball asks on every step: the body found stays while it lives.
    if (Rigidbody* rb = body_.get()) return rb;
    body_ = GetComponent<Rigidbody>();
    return body_.get();
}

Vector3 PropParam3d::WithoutFrozenAxes(Vector3 euler) const {
    return WithoutFrozenAxes(euler, body());
}

// Sets to 0 the angles of the axes that the body's constraints freeze. Without a body nothing is
// frozen and the angles come back as they were.
Vector3 PropParam3d::WithoutFrozenAxes(Vector3 euler, const Rigidbody* rb) {
    int frozen = rb ? rb->constraints() : 0;
    if (frozen & RigidbodyConstraints::FreezeRotationX) euler.x = 0;
    if (frozen & RigidbodyConstraints::FreezeRotationY) euler.y = 0;
    if (frozen & RigidbodyConstraints::FreezeRotationZ) euler.z = 0;
    return euler;
}

RubberEffect* PropParam3d::Rubber() const {
    GameObject* m = model.get();
    if (!m) return nullptr;
    // Asked on every contact that starts: the effect found stays while it lives on this model.
    if (RubberEffect* rubber = rubber_.get(); rubber && rubber->gameObject() == m) return rubber;
    rubber_ = m->GetComponent<RubberEffect>();
    return rubber_.get();
}

// True only for a direct child of the level that is not switched off by tempOff. A ball still in
// the hand has another parent, so it neither merges nor is held to the plane.
bool PropParam3d::isSceneBall() const {
    Level3d* level = Level3d::Instance;
    return !tempOff && level && transform()->parent() == level->transform();
}

void PropParam3d::UpdateValue(int64_t v, bool merge) {
    _value = v;
    valueLevel = 0;
    // A special ball has a negative value, which says nothing about its size, so the size is taken
    // from the last value instead.
    int64_t n = v < 0 ? lastValue : v;
    if (n > 1) {
        // Counts the size level, one step for each factor of 4: 2 and 4 give 1, 8 and 16 give 2,
        // and 32 becomes 8, then 2, and gives 3. Values of 0 and 1 never enter the loop and keep
        // level 0.
        for (;;) {
            ++valueLevel;
            if (n <= 7) break;
            n /= 4;
        }
    }
    if (v > 0)
        if (Transform* color = transform()->Find("colorModel")) {
            // A ball with a real number shows its ordinary model again in place of the coloured
            // one.
            color->gameObject()->SetActive(false);
            if (model) model->SetActive(true);
        }
    // Preview balls stay silent, so that showing one is not taken for a change on the field.
    if (!preview) BallEvents::valueChanged.Emit(curValue(), merge);
    SetValueTexture();
    // Level 0 has no size of its own and borrows that of level 2.
    if (Config* config = Config::Instance)
        transform()->SetLocalScale(config->GetScale(valueLevel == 0 ? 2 : valueLevel));
}

Color PropParam3d::GetCurColor() const {
    return Config::Instance ? Config::Instance->GetColorPair(curValue()).color : Color::white();
}

void PropParam3d::SetValueTexture() {
    // The look is drawn by the model's renderer: body colour and the number picture.
    if (!model) return;
    auto* renderer = model->GetComponent<MeshRenderer>();
    Config* config = Config::Instance;
    // Material 0 is the body and material 1 the number, so a renderer with fewer than two cannot
    // show a value and is left alone.
    if (!renderer || !config || renderer->sharedMaterials().size() < 2) return;
    auto pair = config->GetColorPair(curValue());
    auto body = renderer->materials()[0];
    // A chained ball is grey whatever its value, and its glow is left unchanged until it is free.
    body->SetColor("_Color", lockLv() != 0 ? Color(0.5f, 0.5f, 0.5f, 1) : pair.color);
    if (lockLv() == 0) body->SetColor("_EmissionColor", pair.emissionColor);
    auto number = renderer->materials()[1];
    number->SetTexture("_MainTex", config->GetTexturePair(curValue(), useBlackOutLine));
    // Trail 3 takes the ball's colour when it is selected, so it is selected again here to follow
    // the new value.
    SetTrailEf(3);
}

// Returns the part in slot i and makes it on first use. An index out of range, a missing template
// or a failed load gives null; after a failed load the slot stays empty, so a later call tries
// again.
GameObject* PropParam3d::MakePart(std::vector<Ref<GameObject>>& parts, const std::vector<std::string>& templates,
                                  size_t i, Transform* parent) {
    if (i >= parts.size()) return nullptr;
    if (parts[i]) return parts[i].get();
    auto prefab = i < templates.size() ? Resources::LoadPrefab(templates[i]) : nullptr;
    GameObject* part = prefab ? Instantiate(*prefab, parent) : nullptr;
    if (!part) return nullptr;
    // It joins a ball that may already sit on a layer of its own (the shop's shelf).
    GameObjectExtension::SetLayer(part, gameObject()->layer, true);
    parts[i] = part;
    return part;
}

// Shows one trail and hides the rest. Only the chosen one is created; the others are switched off
// if they exist. An index of -1 matches no slot and so hides them all.
void PropParam3d::SetTrailEf(int index) {
    trailIndex = index;
    Transform* under = transform()->Find("Trails");
    for (size_t i = 0; i < trails.size(); ++i) {
        const bool shown = static_cast<int>(i) == index;
        GameObject* trail = shown ? MakePart(trails, trailTemplates, i, under ? under : transform()) : trails[i].get();
        if (trail) trail->SetActive(shown);
    }
    if (index == 3 && index < static_cast<int>(trails.size()) && trails[3]) {
        Transform* first = trails[3]->transform()->GetChild(0);
        if (auto* renderer = first ? first->gameObject()->GetComponent<TrailRenderer>() : nullptr) {
            renderer->startColor = GetCurColor();
            renderer->endColor = GetCurColor();
        }
    }
}

// Goes by which trail object is active and not by trailIndex, so an index whose trail could not be
// made gives -1.
int PropParam3d::GetTrailEft() const {
    for (size_t i = 0; i < trails.size(); ++i)
        if (trails[i] && trails[i]->activeSelf()) return static_cast<int>(i);
    return -1;
}

PropParam3d* PropParam3d::BallOf(const Collision& collision) const {
    return collision.gameObject ? collision.gameObject->GetComponent<PropParam3d>() : nullptr;
}

void PropParam3d::OnCollisionEnter(const Collision& collision) {
    PropParam3d* other = BallOf(collision);
    // A contact with something that is no ball passes null here, which Merge() turns away.
    Merge(other, Config::Instance ? Config::Instance->mergeTime : 0.25f);
    if (RubberEffect* rubber = Rubber()) {
        // ImpactSpeed() reads the first contact without a test, so it may only be called when the
        // list is not empty.
        if (collision.contacts.empty()) rubber->WakeUp();
        else rubber->WakeUpAt(collision.contacts[0].point, ImpactSpeed(collision, other));
    }
}

float PropParam3d::ImpactSpeed(const Collision& collision, const PropParam3d* other) const {
    // The speed at which the two met, from their velocities before the step that stopped them.
    const Vector3 theirs = other                 ? other->velocityBeforeStep
                           : collision.rigidbody ? collision.rigidbody->velocity()
                                                 : Vector3::zero();
    // Projects the relative velocity onto the contact normal, so sliding past each other adds
    // nothing. A ball falling at 6 onto a resting one, with the normal pointing up, gives (0 -
    // (-6)) * 1 = 6.
    return Vector3::Dot(theirs - velocityBeforeStep, collision.contacts[0].normal);
}

void PropParam3d::OnCollisionStay(const Collision& collision) {
    // Resting piles report every touching pair on every step; most of them cannot merge.
    if (!MayMerge()) return;
    Merge(BallOf(collision), Config::Instance ? Config::Instance->mergeTime : 0.25f);
}

// Checks the level and this ball's own side only; Merge() tests the partner's place and state
// itself.
bool PropParam3d::MayMerge() const {
    const Level3d* level = Level3d::Instance;
    return level && level->canMerge && canMerge && lockLv() == 0 && !isAbsorb && isSceneBall();
}

// Starts a merge with the other ball, which lands after moveTime seconds. Calls that do not fit
// return without changing anything, so contact handlers may call it freely.
void PropParam3d::Merge(PropParam3d* other, float moveTime) {
    if (!MayMerge() || !other) return;
    // A partner of value 0 fits any number. The reverse is refused here: when a 0 touches an 8, it
    // is the 8's own call that starts the merge.
    if (other->curValue() != 0 && other->curValue() != curValue()) return;
    if (!other->isSceneBall() || other->isAbsorb) return;
    if (curValue() == 0 && other->curValue() == 0) return;
    // Balls at the largest value stay as they are, so doubling starts only from values below it.
    if (std::max(curValue(), other->curValue()) >= LargestValue) return;

    // Both balls are claimed before anything else happens. The partner's own contact call for the
    // same touch, or a third ball, then finds isAbsorb set and returns, so a ball is never in two
    // merges.
    isAbsorb = true;
    other->isAbsorb = true;
    other->isMergeEffect = true;
    MergeRecord record;
    record.dir = other->transform()->position() - transform()->position();
    record.reporter = this;
    BallEvents::merged.Emit();

    Rigidbody* mine = body();
    Rigidbody* theirs = other->body();
    float mySpeed = mine ? mine->velocity().magnitude() : 0;
    float theirSpeed = theirs ? theirs->velocity().magnitude() : 0;
    // The faster ball flies and the slower one stays and takes the new value; at equal speed this
    // ball flies.
    PropParam3d* mover = theirSpeed > mySpeed ? other : this;
    PropParam3d* target = mover == this ? other : this;
    record.p1 = mover;
    record.p2 = target;
    // The larger value counts, so a 0 joining a 32 gives 64, just as two 32s do.
    record.newValue = std::max(curValue(), other->curValue()) * 2;

    // With its collider off the mover passes through the balls in its way and starts no more
    // contacts.
    if (auto* collider = mover->GetComponent<Collider>()) collider->SetEnabled(false);
    for (PropParam3d* ball : {this, other})
        if (Rigidbody* rb = ball->body())
            rb->SetAngularVelocity(Vector3(float(Random::Range(-100, 100)), float(Random::Range(-100, 100)),
                                           float(Random::Range(-200, 200))));

    // Follow the target while flying onto it.
    Ref<PropParam3d> targetRef = target;
    // The start is fixed, but the target's place is read anew on each update, so the flight ends
    // on the target even if that is still rolling.
    Vector3 start = mover->transform()->position();
    // Tied to neither ball: the completion must run even when one of them is gone meanwhile.
    Tween::value(nullptr, 0.0f, 1.0f, moveTime)
        .setEase(Ease::InOutQuad)
        .setOnUpdate([moverRef = Ref<PropParam3d>(mover), targetRef, start](float t) {
            if (moverRef && targetRef)
                moverRef->transform()->SetPosition(
                    Vector3::LerpUnclamped(start, targetRef->transform()->position(), t));
        })
        .setOnComplete([record] { CompleteMerge(record); });
}

// Runs when the flight ends. The order matters: burning and coin flags are read before they are
// cleared, the new value is set before its colour is taken, and the mover is destroyed last.
void PropParam3d::CompleteMerge(const MergeRecord& record) {
    PropParam3d* target = record.p2.get();
    PropParam3d* mover = record.p1.get();
    if (!target || !mover) {
        // The partner went away during the flight (cleared, or out of the field): the one left
        // plays on instead of waiting for a merge that cannot come.
        if (PropParam3d* left = target ? target : mover) {
            // Undoes what Merge() set on the ball that is left, including the collider it may have
            // lost as the mover.
            left->isAbsorb = false;
            left->isMergeEffect = false;
            if (auto* collider = left->GetComponent<Collider>()) collider->SetEnabled(true);
        }
        return;
    }
    Level3d* level = Level3d::Instance;
    Config* config = Config::Instance;
    Vector3 centre = target->transform()->position();

    bool burst = mover->burning || target->burning;
    // One burning ball gives the normal blast with a small shake, two give the larger blast with a
    // big one. Both ways the blast also cuts chains on the balls it reaches.
    if (burst && config) {
        float power = config->chargeProp.normalBlast, radius = config->chargeProp.normalRadius;
        bool both = mover->burning && target->burning;
        if (CameraCtr* camera = CameraCtr::Instance) both ? camera->MajorShake() : camera->MinorShake();
        if (both) {
            power = config->chargeProp.superBlast;
            radius = config->chargeProp.superRadius;
        }
        target->Explode(true, centre, radius, power, 3, {});
        for (PropParam3d* ball : {mover, target}) {
            ball->burning = false;
            ball->SetTrailEf(-1);
        }
    }
    // Remembered before the flags are cleared, because the choice of effects below still depends
    // on it.
    bool coinMerge = mover->coinBall() || target->coinBall();
    if (coinMerge)
        for (PropParam3d* ball : {mover, target}) ball->setCoinBall(false);

    AudioHelper::Singleton()->Play("merge", 1, 1);
    // Old tweens on the target end here, before the new scale is set. It must also stay ahead of
    // the ring calls and the rotation below, which are tied to the same object and would be
    // cancelled with them.
    Tween::cancel(target->gameObject());
    target->UpdateValue(record.newValue, true);

    if (level) {
        // One ring flies to the score for each step of the combo, a frame apart: with a combo of 3
        // at 60 frames per second they start after 0, 1/60 and 2/60 s.
        for (int i = 0; i < level->comboCt; ++i) {
            Ref<PropParam3d> t = target;
            Vector3 anchor = level->scoreUpUIHolder ? level->scoreUpUIHolder->transform()->position() : Vector3{};
            Tween::delayedCall(target->gameObject(), i * Time::deltaTime(), [t, anchor] {
                if (t) t->PlayLevelEft(t->transform(), anchor, nullptr);
            });
        }
    }
    Vector3 axis = GetVerticalDir(Vector3(record.dir.x, record.dir.y, 0));
    // A full turn brings the ball back to the rotation it had, so only the movement is seen.
    Tween::rotateAround(target->gameObject(), axis, 360, target->mergeEffectTime).setEase(Ease::OutBack);
    mover->transform()->SetParent(nullptr);

    Vector3 at{centre.x, centre.y, 0};
    Color colour = target->GetCurColor();
    if (level) {
        // One kind of effect is played per merge: coins come before a blast, a blast before a
        // combo, and a combo of less than 2 gets the plain one.
        if (coinMerge) {
            AnalyticsManager::LogEvent("MainScreenCoinball");
            Vector3 chest = level->chestUIHolder ? level->chestUIHolder->transform()->position() : Vector3{};
            target->PlayLevelEft(target->transform(), chest,
                                 [] { Level3d::SendMainWindow(MainWindowMsg::CoinsArrived); });
            FieldEffects::PlayEffect("Effect/effect_ball_coins_merge", at, std::nullopt, 1);
            AudioHelper::Singleton()->Play("CoinBallmerge", 1, 1);
        } else if (burst) {
            AudioHelper::Singleton()->Play("supermerge", 1, 1);
            FieldEffects::PlayEffect("Effect/effect_merge_supermega", at, colour, 1);
            FieldEffects::PlayEffect("Effect/effect_merge_qiu_supermega", at, std::nullopt, 1.2f);
        } else if (level->comboCt >= 2) {
            AudioHelper::Singleton()->Play("merge", 1, 1);
            FieldEffects::PlayEffect("Effect/effect_merge_super", at, colour, 2);
            FieldEffects::PlayEffect("Effect/effect_merge_qiu_super", at, std::nullopt, 2);
            // Reach and force both grow with the combo, so a combo of 4 has twice the radius and
            // force of a combo of 2. The merging pair is left out, and chains are not cut.
            if (config)
                target->Explode(
                    false, centre, config->chargeProp.radiusOffset * level->comboCt,
                    config->chargeProp.continuousBlast * config->chargeProp.continuousOffset * level->comboCt, 1,
                    {mover, target});
        } else {
            AudioHelper::Singleton()->Play("merge", 1, 1);
            FieldEffects::PlayEffect("Effect/effect_merge", at, colour, 2);
            FieldEffects::PlayEffect("Effect/effect_merge_qiu", at, std::nullopt, 2);
        }
    }
    ResHelper::DestroyGameObject(mover->gameObject());
    if (GameData::Singleton()->shakeToggle) sdk::Haptics::MediumImpact();
    target->FinishMergeAnimation();
}

// Swells the model to 1.7 times its size and back. isAbsorb stays set until the end, 0.2 + 0.2 +
// 0.1 = 0.5 s with the default delay, so the new ball cannot merge again before then. Without a
// model there is nothing to wait for and the ball is free at once.
void PropParam3d::FinishMergeAnimation() {
    isMergeEffect = false;
    GameObject* m = model.get();
    if (!m) {
        isAbsorb = false;
        return;
    }
    Ref<PropParam3d> self = this;
    float delay = Config::Instance ? Config::Instance->mergeDelay : 0.1f;
    // The model is scaled and not the ball, whose own scale carries the size for its value.
    Tween::scale(m, Vector3::one() * 1.7f, 0.2f).setOnComplete([self, delay] {
        if (!self || !self->model) return;
        Tween::scale(self->model.get(), Vector3::one(), 0.2f).setOnComplete([self, delay] {
            if (!self) return;
            Tween::delayedCall(self->gameObject(), delay, [self] {
                if (self) self->isAbsorb = false;
            });
        });
    });
}

// Pushes every ball with a collider within the radius, except those in ignores, and on request
// cuts one step of their chains.
void PropParam3d::Explode(bool cutChain, Vector3 centerPos, float radius, float power, float upForce,
                          const std::vector<PropParam3d*>& ignores) {
    for (Collider* collider : Physics::OverlapSphere(centerPos, radius)) {
        PropParam3d* ball = collider->gameObject()->GetComponentInParent<PropParam3d>();
        if (!ball || std::find(ignores.begin(), ignores.end(), ball) != ignores.end()) continue;
        // The centre of the push lies 2 units below the given point, which lifts balls at the same
        // height as the merge.
        if (Rigidbody* rb = collider->attachedRigidbody())
            rb->AddExplosionForce(power, centerPos - Vector3(0, 2, 0), 0, upForce, ForceMode::Impulse);
        if (cutChain) ball->CutChain(1);
    }
}

void PropParam3d::PlayLevelEft(Transform* ballTrans, Vector3 endPos, std::function<void()> endAction) {
    auto prefab = Resources::LoadPrefab("Effect/effect_ring_trai");
    if (!prefab || !ballTrans) return;
    GameObject* effect = Instantiate(*prefab);
    if (!effect) return;
    Vector3 start = ballTrans->position();
    effect->transform()->SetPosition(start);
    // The curve's two middle points are the same: 40% of the way to the end, moved up to 6
    // sideways and 3 to 6 up. From (0, 0, 0) to (10, 0, 0) with an offset of (2, 5, 0) that is (6,
    // 5, 0), and the random part gives each ring a path of its own.
    Vector3 c = start + (endPos - start) * 0.4f + Vector3(Random::Range(-6.0f, 6.0f), Random::Range(3.0f, 6.0f), 0);
    Ref<GameObject> ref = effect;
    Tween::move(effect, BezierPath({start, c, c, endPos}), 0.6f).setOnComplete([ref, endAction] {
        // The action belongs to the arrival and runs even if the effect object has gone by then.
        if (endAction) endAction();
        if (ref) ResHelper::DestroyGameObject(ref.get());
    });
}

void PropParam3d::FixedUpdate() {
    // Runs for every ball on every step: the body's velocity and the pose are read once each (moving
    // the transform leaves the body's velocity as it is).
    Rigidbody* rb = body();
    const Vector3 velocity = rb ? rb->velocity() : Vector3::zero();
    // Stored before the early return below, because balls in a merge can still be hit and
    // ImpactSpeed() reads this value from either side.
    if (rb) velocityBeforeStep = velocity;
    if (isAbsorb || isMergeEffect || holding) return;
    // The ball rolls, but its trail is turned back upright on each step. Trail 3 is left out and
    // turns with the ball.
    if (trailIndex != 3 && trailIndex >= 0 && trailIndex < static_cast<int>(trails.size()) && trails[trailIndex])
        trails[trailIndex]->transform()->SetRotation(Quaternion::identity());
    if (coinBall() && coinEft) coinEft->transform()->SetRotation(Quaternion::identity());
    Transform* t = transform();
    Level3d* level = Level3d::Instance;
    const bool sceneBall = isSceneBall();
    // A ball of value 0 that has come to rest below height 3 without finding a partner takes the
    // second entry of the random pool. The size test comes first, as a shorter pool has no such
    // entry.
    if (curValue() == 0 && sceneBall && t->position().y < 3 && rb && velocity.magnitude() < 0.001f &&
        rb->angularVelocity().magnitude() < 0.001f && level && level->randomPool.size() > 1) {
        UpdateValue(level->randomPool[1], false);
        return;
    }
    if (rb) {
        // Frozen axes read 0 whatever the rotation, so they are not worked out.
        using RC = RigidbodyConstraints;
        const int frozen = rb->constraints();
        t->SetEulerAngles(t->rotation().eulerAngles(!(frozen & RC::FreezeRotationX), !(frozen & RC::FreezeRotationY),
                                                    !(frozen & RC::FreezeRotationZ)));
    }
    Vector3 p = t->position();
    // The field is flat, so a push out of the plane is undone on each step. The position is read
    // again for the tests that follow.
    if (sceneBall && p.z != 0) {
        t->SetPosition({p.x, p.y, 0});
        p = t->position();
    }
    // A ball that has fallen this far has left the field for good; nothing may touch it after the
    // destroy call, hence the return.
    if (p.y <= -1000) {
        ResHelper::DestroyGameObject(gameObject());
        return;
    }
    // While a ball flies upwards fast, its spin is damped by 5% a step and it is turned towards
    // upright.
    if (alwayFront && rb && velocity.magnitude() > 5 && velocity.y > 0.5f) {
        Log::Info("空中");
        rb->SetAngularVelocity(Vector3::Lerp(rb->angularVelocity(), Vector3::zero(), 0.05f));
        Quaternion toUp = Quaternion::FromToRotation(transform()->up(), Vector3::up());
        // Only a twentieth of the remaining turn is applied at a time: a ball tilted by 40 degrees
        // turns 2 on the first step, then 5% of the 38 left, and so on.
        transform()->SetRotation(Quaternion::Slerp(Quaternion::identity(), toUp, 0.05f) * transform()->rotation());
    }
}

void PropParam3d::OnDisable() {
    // Only a ball parked under the cache parent is reset, so that it carries no merge flags into
    // its next use. A ball disabled elsewhere keeps its state and its tweens.
    if (transform()->parent() != ResHelper::CacheParent) return;
    isAbsorb = false;
    isMergeEffect = false;
    // The merge animation runs on both the ball and its model, so tweens are cancelled on each; a
    // late callback would otherwise act on the ball after it is put away.
    Tween::cancel(gameObject());
    if (model) Tween::cancel(model.get());
}

// Swaps the body material for the lock material and back. The swap is made in a copy of the list,
// so nothing shows until the list is handed back to the renderer at the end.
void PropParam3d::LockMaterial(bool locked) {
    auto* renderer = model ? model->GetComponent<MeshRenderer>() : nullptr;
    if (!renderer || renderer->sharedMaterials().empty()) return;
    auto materials = renderer->sharedMaterials();
    if (locked) {
        auto lock = Material::Load("Materials/lockMaterial");
        if (!lock) return;
        // Kept so that unlocking can bring it back. If the lock material fails to load, the method
        // returns before this and the ball keeps its look.
        oldMat = materials[0];
        materials[0] = std::make_shared<Material>(*lock);
    } else if (oldMat) {
        materials[0] = std::make_shared<Material>(*oldMat);
        oldMat = nullptr;
    }
    renderer->SetSharedMaterials(materials);
}
