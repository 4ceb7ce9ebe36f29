#pragma once
// A ball of the 3D field: its value and look, its contacts, and the merge of two equal balls.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Rigidbody;
class Material;
struct Collision;
}  // namespace engine
class RubberEffect;

class PropParam3d : public engine::Component {
public:
    // Value kinds below 1.
    static constexpr int64_t RandomValue = 0;
    static constexpr int64_t MagnetValue = -1;
    static constexpr int64_t LockedValue = -2;
    // Trail indexes: the two charge stages, fire, and the coloured trail of the value.
    static constexpr int NoTrail = -1;
    static constexpr int FireTrail = 2;
    static constexpr int ValueTrail = 3;
    // The largest numbered value, 2^62: its double would not fit in 64 bits, so it merges no more.
    static constexpr int64_t LargestValue = int64_t{1} << 62;
    // A numbered value: a power of two from 2 to LargestValue.
    static constexpr bool IsNumberValue(int64_t v) { return v >= 2 && v <= LargestValue && (v & (v - 1)) == 0; }

    int64_t curValue() const { return _value; }
    void setCurValue(int64_t v) {
        _value = v;
        UpdateValue(v, false);
    }
    int lockLv() const { return _lock; }
    void setLockLv(int lv);
    bool coinBall() const { return _coinBall; }
    void setCoinBall(bool toCoin);

    void UpdateValue(int64_t v, bool merge);
    void SetValueTexture();
    engine::Color GetCurColor() const;
    void SetTrailEf(int index);
    int GetTrailEft() const;
    void Merge(PropParam3d* other, float moveTime);
    void Explode(bool cutChain, engine::Vector3 centerPos, float radius, float power, float upForce,
                 const std::vector<PropParam3d*>& ignores);
    void PlayLevelEft(engine::Transform* ballTrans, engine::Vector3 endPos, std::function<void()> endAction);
    static engine::Vector3 GetVerticalDir(engine::Vector3 dir) { return {dir.y, -dir.x, 0}; }
    bool isSceneBall() const;

    // Ball states.
    void SetChains();
    void CutChain(int cutNum);
    void SetRandomBall();
    void SetRandomBallModel();
    void SetMagnetBall();
    void SetMagnetBallModel();
    void ResetBall(std::function<void()> endAction);

    engine::Rigidbody* body() const;
    // Euler angles with every rotation axis the body freezes set to 0.
    engine::Vector3 WithoutFrozenAxes(engine::Vector3 euler) const;
    static engine::Vector3 WithoutFrozenAxes(engine::Vector3 euler, const engine::Rigidbody* rb);
    RubberEffect* Rubber() const;
    engine::GameObject* modelObject() const { return model.get(); }

    int64_t valueLevel = 1;
    int64_t lastValue = 0;
    bool canMerge = true;
    int trailIndex = -1;
    bool burning = false;
    bool isAbsorb = false;
    bool isMergeEffect = false;
    bool holding = false;
    bool tempOff = false;
    float mergeEffectTime = 0.5f;
    bool useBlackOutLine = false;
    bool alwayFront = false;
    // A ball shown outside the field (the shop's preview): its value is no news to the level.
    bool preview = false;
    // Made from their templates the first time they show: most balls never show most of them.
    std::vector<engine::Ref<engine::GameObject>> trails;
    std::vector<engine::Ref<engine::GameObject>> chains;
    std::vector<std::string> trailTemplates, chainTemplates;
    engine::Ref<engine::GameObject> coinEft;
    engine::Ref<engine::GameObject> model;

    void LoadFields(engine::Fields& fields) override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

private:
    // This ball's own side of the merge rules: checked before the other ball is even looked up.
    bool MayMerge() const;
    struct MergeRecord {
        engine::Ref<PropParam3d> p1, p2;
        int64_t newValue = 0;
        engine::Vector3 dir;
        engine::Ref<PropParam3d> reporter;
    };
    static void CompleteMerge(const MergeRecord& record);
    void FinishMergeAnimation();
    PropParam3d* BallOf(const engine::Collision& collision) const;
    // Part i of `parts`, made under `parent` from its template if it is not there yet; null when it
    // cannot be made.
    engine::GameObject* MakePart(std::vector<engine::Ref<engine::GameObject>>& parts,
                                 const std::vector<std::string>& templates, size_t i, engine::Transform* parent);
    // How fast this ball and the other side of a starting contact met along its normal.
    float ImpactSpeed(const engine::Collision& collision, const PropParam3d* other) const;
    // Swaps the model's body material for the lock material (keeping it in oldMat), or back.
    void LockMaterial(bool locked);
    void SetPropModel(int64_t value, const char* childName, const char* resource, float dir, const char* arrivalEffect);

    std::shared_ptr<engine::Material> oldMat;
    // Read by the other side of a contact: the step's contacts have already stopped this ball.
    engine::Vector3 velocityBeforeStep;
    mutable engine::Ref<engine::Rigidbody> body_;
    mutable engine::Ref<RubberEffect> rubber_;

    int64_t _value = 0;
    int _lock = 0;
    bool _coinBall = false;
};
