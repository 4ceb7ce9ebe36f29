#pragma once
// The level controller: owns the 3D field (the balls in play are its children), spawns the ball in
// hand from a weighted pool, keeps the largest value and the score, runs the per-frame timers, saves
// and restores the field, and handles input. The room unlock, the boosters, charging and the field
// events are parts it owns; balls report their values and merges through BallEvents.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "framework/EventAction.h"
#include "game/BoosterControl.h"
#include "game/ChargeControl.h"
#include "game/FieldAutosave.h"
#include "game/FieldEvents.h"
#include "game/UnlockSequence.h"
#include "ui/WindowData.h"
#include "ui/WindowMessages.h"

class PropParam3d;
class Room;
namespace engine {
struct DragGesture;
}

enum class OprState { Normal = 0, Shop = 1 };

class Level3d : public engine::Component {
public:
    inline static Level3d* Instance = nullptr;

    // Scene data.
    std::vector<engine::Ref<engine::GameObject>> roomObjects;
    std::vector<int64_t> randomPool{2, 4, 8, 16};
    std::vector<int> randomWeight{30, 20, 15, 10};
    int64_t poolMinLevel = 1;
    engine::Vector3 colliderSize{0.41f, 0.41f, 0.41f};
    engine::Vector3 ballInitPos{0, 7, 0};
    float border = 6;
    engine::Ref<engine::GameObject> guidelineObj;
    engine::Ref<engine::GameObject> textCamera;
    engine::Ref<engine::GameObject> cameraObj;
    // Our own field-event tuning (lock waves, falling lock balls, coin balls): see the README.
    float coinBallChance = 0;
    // A level-up brings a lock wave (which also makes the next waves larger) on every
    // `lockWaveLevels`-th level; below 1, `lockWaveMaxShare` keeps the chained share of the field
    // under it: a wave chains no more than that allows, and no wave (nor growth) and no falling
    // chained ball comes once it is reached.
    int lockWaveLevels = 1;
    float lockWaveMaxShare = 1;

    // State.
    std::vector<Room*> rooms;
    std::vector<engine::Vector3> roomsPos;
    engine::Vector3 camInitPos;
    engine::Ref<engine::GameObject> curBall;
    std::string curBallRes = "Model/Ball";
    bool canTouch = true;
    bool canMerge = true;
    OprState state = OprState::Normal;
    int totalWeight = 100;
    int64_t curMaxValue = 0;
    float dragPosX = 0;
    bool isLoad = false;
    bool isUnlocking = false;
    bool isChanging = false;
    bool mouseDown = false;
    bool canDrag = false;
    bool isFirstTouch = true;
    engine::Vector3 origScale{1, 1, 1};
    float chargeCt = 0;
    bool duringCharge = false;
    bool duringMagnet = false;
    int multiPara = 1;
    bool duringCombo = false;
    float comboTime = 0;
    int comboCt = 0;
    float rateTime = 0;
    float coinTimeCt = 0;
    float chillTime = 0;
    float lockGap = 0;
    float lockBallsFallTime = 0;
    bool duringBest = false;
    bool bestShown = false;
    bool alreadyDead = false;
    bool luckyDrawBtnShown = false;
    engine::Ref<engine::GameObject> scoreUpUIHolder, chestUIHolder, randomBallHolder, magnetBallHolder, bestTxtHolder;

    // Field and pool.
    void Init();
    void Load();
    void Save(bool isForce);
    void newBall();
    void updateRandomPool();
    void UpdateCurMaxValue(int64_t v, bool merge);
    PropParam3d* GetCurBall() const;
    bool IsRandomBall() const;
    bool IsMagnet() const;
    bool isRandomBall() const { return false; }
    void setIsRandomBall(bool value);
    bool isMagnet() const { return false; }
    void setIsMagnet(bool value);
    bool HasCoinBall() const;
    void ChangeModelSkin(const std::string& name);
    void SetRoomSkin();
    engine::GameObject* PlayEffect(const std::string& resName, engine::Vector3 pos, std::optional<engine::Color> colour,
                                   float time);
    engine::GameObject* PlayMagnetEffectTrail(const std::string& resName, engine::Vector3 pos,
                                              engine::Transform* parent, engine::Color colour);
    void PropFly(engine::GameObject* prop, engine::Vector3 startPos, engine::Vector3 endPos, float dir, float vertDir,
                 std::function<void()> endAction);
    // A window message to the main interface (dropped while it does not exist).
    static void SendMainWindow(int msg, const WindowData& data = {});
    // The balls in play, in child order.
    std::vector<PropParam3d*> FieldBalls() const;
    void PlayScoreEft() {}
    void OverBestScore() {}
    void CheckGameStats() {}
    void ResetMagnet() {}
    void StartCharge(PropParam3d*) {}

    // Aiming, dropping and charging.
    void onMouseDown(int id, engine::Vector2 mousePos);
    void onDrag(const engine::DragGesture& dg);
    void onMouseUp(int id, engine::Vector2 mousePos);
    void onLongPress();
    void ShakeBall();
    float CheckCharge() const;
    // The highest charge stage reached (0..2), -1 for none.
    int ChargeStage() const;
    void ResetCombo();

    // Rooms, unlocking and game over.
    void setRoomValue();
    void checkUnlockRoom();
    void GameOver();
    void Replay();
    void onLevelUp(int eid, const EventParam& obj);
    void LevelUpContinue();
    bool CheckRate();
    void checkGooglePlayRate(bool levelUp);

    // Boosters and field events.
    void UseRandomBall() { boosters.UseRandomBall(); }
    void SetMagnetBall() { boosters.SetMagnetBall(); }
    void CancelProp() { boosters.CancelProp(); }
    void UseMagnet(engine::Vector3 startPos) { boosters.UseMagnet(startPos); }
    void ClearBall(bool keep3) { boosters.ClearBall(keep3); }
    void GenerateLockBall() { fieldEvents.GenerateLockBall(); }
    void LockBall(bool levelUp) { fieldEvents.LockBall(levelUp); }
    void SetCoinBall() { fieldEvents.SetCoinBall(); }

    void onUseBall(int eid, const EventParam& obj);

    void LoadFields(engine::Fields& fields) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    FieldAutosave autosave;

    // What the bot and the dump report.
    int roomsOpened = 0;
    int gameOvers = 0;

private:
    friend class BoosterControl;
    friend class ChargeControl;
    friend class FieldEvents;
    friend class UnlockSequence;

    void OnFocus(bool hasFocus);
    void StopShake(PropParam3d* ball);
    engine::CoroutineHandle shakeTask;
    int nextBallCall = 0;  // the delayed newBall after a drop
    UnlockSequence unlock{*this};
    BoosterControl boosters{*this};
    ChargeControl charging{*this};
    FieldEvents fieldEvents{*this};
    int ballValueListener = 0, ballMergeListener = 0;
    PropParam3d* MakeBall(int64_t lockLevel, int64_t value, int64_t lastValue, int trail, bool burning, bool coin);
    int64_t DrawPoolValue();
    void PlaceGuideline(PropParam3d* ball);
    void SetColliderTriggers(engine::GameObject* ball, bool trigger);
    void UpdateTimers(float dt);
    void PlaceAnchors();
};
