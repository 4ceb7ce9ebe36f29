/*
 * Runs the field from start to shutdown. Awake collects the rooms and hooks up the ball events,
 * Init restores the saved field, puts a ball in the hand and registers for input, and Update
 * drives the timers, charging and autosave. Being a child of this object is what makes a ball part
 * of the field: FieldBalls, and through it Save and the skin change, go by that, while the ball in
 * hand is held apart in curBall. Values reported by balls raise curMaxValue, which sets the pool
 * the next balls are drawn from, and merges add to the score.
 */
#include "game/Level3d.h"

#include <algorithm>

#include "assets/ResHelper.h"
#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "data/GameDataManager.h"
#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "framework/InputManager.h"
#include "framework/Launch.h"
#include "game/BallEvents.h"
#include "game/BigNumber.h"
#include "game/Config.h"
#include "game/FieldEffects.h"
#include "game/ItemData.h"
#include "game/PropParam3d.h"
#include "game/Room.h"
#include "services/AdSdkManager.h"
#include "services/AdsIDs.h"
#include "services/FireBaseManager.h"
#include "ui/UIManager.h"
#include "ui/WindowMessages.h"

using namespace engine;

namespace {

// Scores stop at the largest 64-bit number instead of wrapping negative.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    // An addition can overflow only when both numbers have the same sign, so the sign of b alone
    // tells which end was passed.
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}
}  // namespace

// The key "rooms" fills roomObjects, not the member rooms; Awake collects the Room pointers from
// those objects.
void Level3d::LoadFields(Fields& f) {
    f("rooms", roomObjects);
    f("randomPool", randomPool);
    f("randomWeight", randomWeight);
    f("poolMinLevel", poolMinLevel);
    f("colliderSize", colliderSize);
    f("ballInitPos", ballInitPos);
    f("border", border);
    f("guidelineObj", guidelineObj);
    f("textCamera", textCamera);
    f("camera", cameraObj);
    f("lockWaveLevels", lockWaveLevels);
    f("lockWaveMaxShare", lockWaveMaxShare);
}

void Level3d::Awake() {
    BigNumber::Init();
    Instance = this;
    // Reads through Instance on each call instead of capturing this, so after OnDestroy has
    // cleared it the source answers 1 rather than reaching into a dead level.
    Config::SetPoolMinLevelSource([] { return Instance ? Instance->poolMinLevel : 1; });
    ballValueListener =
        BallEvents::valueChanged.Connect([this](int64_t value, bool merge) { UpdateCurMaxValue(value, merge); });
    // Each merge restarts the combo clock; UpdateTimers closes the combo once more than a second
    // passes without one.
    ballMergeListener = BallEvents::merged.Connect([this] {
        duringCombo = true;
        comboCt += 1;
        comboTime = 0;
    });
    // Empty slots and objects without a Room are skipped, so rooms and roomsPos share their
    // indexes, but these need not match those of roomObjects.
    for (auto& obj : roomObjects)
        if (Room* room = obj ? obj->GetComponent<Room>() : nullptr) {
            rooms.push_back(room);
            roomsPos.push_back(room->transform()->position());
        }
    if (cameraObj) camInitPos = cameraObj->transform()->position();
    if (randomWeight.size() != randomPool.size()) {
        Log::Error("Level3d: randomPool and randomWeight differ in length; using the weights that fit");
        randomWeight.resize(randomPool.size(), 0);
    }
    int sum = 0;
    // Turns the weights into running sums for DrawPoolValue: 30, 20, 15, 10 become 30, 50, 65, 75
    // with a total of 75. This may run once only, as a second pass would sum the sums.
    for (int& w : randomWeight) w = (sum += w);
    totalWeight = sum;
}

// Undoes the registrations of Init and Awake; a handler added there needs its counterpart here, or
// the longer-lived hub would call into a destroyed level.
void Level3d::OnDestroy() {
    // A scene switch ends the level while the hub, the bootstrap and the event bus live on.
    InputManager* input = InputManager::Singleton();
    input->UnRegisterSceneDragHandle(InputManager::SceneDragEvent::Bind<&Level3d::onDrag>(this));
    input->UnRegisterMouseUpHandle(MouseUpCallback::Bind<&Level3d::onMouseUp>(this));
    input->UnRegisterMouseDownHandle(MouseDownCallback::Bind<&Level3d::onMouseDown>(this));
    if (Launch* launch = Launch::Singleton())
        launch->UnRegisterApplicationFocusAct(Launch::FlagAction::Bind<&Level3d::OnFocus>(this));
    EventDispatcher::Singleton()->RemoveListener(EventID::LevelUp, EventAction::Bind<&Level3d::onLevelUp>(this));
    EventDispatcher::Singleton()->RemoveListener(EventID::UseBallCount, EventAction::Bind<&Level3d::onUseBall>(this));
    // Another level may have set Instance in its own Awake already; that one must stay.
    if (Instance == this) Instance = nullptr;
    BallEvents::valueChanged.Disconnect(ballValueListener);
    BallEvents::merged.Disconnect(ballMergeListener);
}

// The order matters: Load picks the ball model and the pool that newBall uses, and the anchors
// must exist before PlaceAnchors moves them.
void Level3d::Init() {
    GameData* data = GameData::Singleton();
    data->setAudioToggle(false);
    Load();
    newBall();
    if (data->bestScore() == 0) bestShown = true;
    auto holder = [](const char* name) { return Ref<GameObject>(GameObject::Create(name)); };
    scoreUpUIHolder = holder("_holder_");
    chestUIHolder = holder("_chestHolder_");
    randomBallHolder = holder("randomBall_holder_");
    magnetBallHolder = holder("magnet_holder_");
    bestTxtHolder = holder("_txtHolder_)");
    PlaceAnchors();
    InputManager* input = InputManager::Singleton();
    input->RegisterSceneDragHandle(InputManager::SceneDragEvent::Bind<&Level3d::onDrag>(this));
    input->RegisterMouseUpHandle(MouseUpCallback::Bind<&Level3d::onMouseUp>(this));
    input->RegisterMouseDownHandle(MouseDownCallback::Bind<&Level3d::onMouseDown>(this));
    if (Launch* launch = Launch::Singleton())
        launch->RegisterApplicationFocusAct(Launch::FlagAction::Bind<&Level3d::OnFocus>(this));
    EventDispatcher::Singleton()->AddListener(EventID::LevelUp, EventAction::Bind<&Level3d::onLevelUp>(this));
    EventDispatcher::Singleton()->AddListener(EventID::UseBallCount, EventAction::Bind<&Level3d::onUseBall>(this));
    // The window has to be open before the guide message, since messages to a main interface that
    // does not exist are dropped.
    UIManager::Singleton()->OpenWindow("MainWindow", UILayer::MainUI, true, 0);
    SendMainWindow(MainWindowMsg::Guide);
    // Set after newBall above, so on a first start that ball does not yet mark holdShown; the next
    // one does.
    data->dragShown = true;
    AudioHelper::Singleton()->PlayBGM("bgm");
    setRoomValue();
    FieldEffects::WarmUp();
}

// Until the main interface puts the anchors on its elements, they sit where those elements are on
// screen (score and best score at the top, the coin box top right, the boosters at the bottom), on
// the plane of the effects.
void Level3d::PlaceAnchors() {
    Camera* camera = cameraObj ? cameraObj->GetComponent<Camera>() : nullptr;
    if (!camera) return;
    // The distance from the camera to the plane z = -2, for a camera looking along z: one at z =
    // -12 gives 10.
    float depth = -2 - camera->transform()->position().z;
    auto place = [camera, depth](GameObject* anchor, float x, float y) {
        anchor->transform()->SetPosition(camera->ViewportToWorldPoint({x, y, depth}));
    };
    place(scoreUpUIHolder.get(), 0.3f, 0.92f);
    place(chestUIHolder.get(), 0.88f, 0.92f);
    place(randomBallHolder.get(), 0.3f, 0.07f);
    place(magnetBallHolder.get(), 0.7f, 0.07f);
    place(bestTxtHolder.get(), 0.5f, 0.85f);
}

// Losing focus may be the last thing the app gets to see before it is ended, so the field is saved
// here as well as by the autosave.
void Level3d::OnFocus(bool hasFocus) {
    if (hasFocus) {
        AudioHelper::Singleton()->PlayBGM("bgm");
    } else {
        AudioHelper::Singleton()->StopBGM();
        Save(false);
    }
}

// Builds a ball but leaves it without a place or a parent; the caller positions it and, for a ball
// in play, parents it to the level. Returns null when the model can't be created or has no
// PropParam3d, and leaves no stray object behind.
PropParam3d* Level3d::MakeBall(int64_t lockLevel, int64_t value, int64_t lastValue, int trail, bool burning,
                               bool coin) {
    GameObject* object = ResHelper::InstantiateResourcesModel(curBallRes);
    PropParam3d* ball = object ? object->GetComponent<PropParam3d>() : nullptr;
    if (!ball) {
        if (object) DestroyImmediate(object);
        return nullptr;
    }
    ball->setLockLv(static_cast<int>(lockLevel));
    ball->setCurValue(value);
    ball->lastValue = lastValue;
    // A hidden number sizes its ball: size it again now that the number is known.
    if (value < 0) ball->UpdateValue(value, false);
    ball->SetTrailEf(trail);
    ball->burning = burning;
    ball->setCoinBall(coin);
    return ball;
}

void Level3d::Load() {
    GameData* data = GameData::Singleton();
    if (!data->Load()) {
        data->SetStatisticCount(EventID::RandomBallCount, 2, false);
        data->SetStatisticCount(EventID::MagnetCount, 2, false);
    }
    // Starts from zero so that the maximum is found anew from the restored balls.
    curMaxValue = 0;
    SetRoomSkin();
    if (const auto* skin = GameDataManager::Instance()->t_skinContainer.GetBean(data->curUsedBallId))
        curBallRes = "Model/" + skin->model();
    ItemData field = ItemData::FromJson(data->sceneData.value_or("{}"));
    updateRandomPool();
    for (const Item& item : field.data) {
        PropParam3d* ball =
            MakeBall(item.lockLevel, item.value, item.lastValue, item.trailIndex, item.burning, item.coinBall);
        if (!ball) continue;
        // A chained ball carries -2 here, so its hidden lastValue does not raise the maximum at
        // this line.
        curMaxValue = std::max(curMaxValue, item.value);
        ball->transform()->SetPositionAndRotation(item.pos, Quaternion::Euler(ball->WithoutFrozenAxes(item.rot)));
        ball->transform()->SetParent(transform());
    }
    // Set last because Save refuses to run before it: a half-restored field can't overwrite the
    // stored one.
    isLoad = true;
}

void Level3d::SendMainWindow(int msg, const WindowData& data) {
    UIManager::Singleton()->SendWindowMessage("MainWindow", msg, data);
}

// Returns a separate list, so callers may reparent or destroy balls while walking it, as
// ChangeModelSkin does. The ball in hand is not a child and so is not listed.
std::vector<PropParam3d*> Level3d::FieldBalls() const {
    std::vector<PropParam3d*> balls;
    for (Transform* child : transform()->children())
        if (auto* ball = child->gameObject()->GetComponent<PropParam3d>()) balls.push_back(ball);
    return balls;
}

// Does nothing until Load is done or while a room is being unlocked. The ball in hand is not
// saved; Init draws a new one.
void Level3d::Save(bool isForce) {
    if (isForce || !isLoad || isUnlocking) return;
    ItemData field;
    field.version = Application::version();
    for (PropParam3d* ball : FieldBalls()) {
        Item item;
        item.value = ball->curValue();
        item.pos = ball->transform()->position();
        item.rot = ball->transform()->eulerAngles();
        item.lockLevel = ball->lockLv();
        item.trailIndex = ball->trailIndex;
        item.burning = ball->burning;
        item.lastValue = ball->lastValue;
        item.coinBall = ball->coinBall();
        field.data.push_back(item);
    }
    GameData* data = GameData::Singleton();
    data->sceneData = field.ToJson();
    data->Save();
}

// Picks the first slot whose running sum reaches totalWeight - r. With sums 30, 50, 65, 75 and r =
// 10 it looks for 65, takes slot 2 and returns 8 from the pool 2, 4, 8, 16. updateRandomPool
// replaces the values but not the weights, so each slot keeps its chance.
int64_t Level3d::DrawPoolValue() {
    int r = Random::Range(0, totalWeight);
    size_t index = 0;
    for (size_t i = 0; i < randomWeight.size(); ++i)
        if (randomWeight[i] >= totalWeight - r) {
            index = i;
            break;
        }
    return randomPool.empty() ? 2 : randomPool[index];
}

void Level3d::SetColliderTriggers(GameObject* ball, bool trigger) {
    for (Collider* c : ball->GetComponentsInChildren<Collider>(true)) c->SetIsTrigger(trigger);
}

void Level3d::newBall() {
    PropParam3d* ball = MakeBall(0, DrawPoolValue(), 0, PropParam3d::ValueTrail, false, false);
    if (!ball) return;
    curBall = ball->gameObject();
    // As a trigger the ball in hand can overlap the balls in play without pushing them; being
    // kinematic and without gravity, it also stays where it is put.
    SetColliderTriggers(ball->gameObject(), true);
    if (Rigidbody* rb = ball->body()) {
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
    }
    // Uses the last aimed x, so the new ball appears where the player was aiming. If the pointer
    // is still down, the guideline is set for it right away.
    ball->transform()->SetPositionAndRotation({dragPosX, ballInitPos.y, ballInitPos.z}, Quaternion::identity());
    ShakeBall();
    Log::Info("TouchCt:" + std::to_string(engine::Input::touchCount()));
    if (mouseDown) PlaceGuideline(ball);
    ball->holding = true;
    GameData* data = GameData::Singleton();
    if (data->dragShown && !data->holdShown) data->holdShown = true;
}

void Level3d::updateRandomPool() {
    GameData* data = GameData::Singleton();
    if (curMaxValue < (int64_t{1} << 11)) {
        randomPool = {2, 4, 8, 16};
        data->levelNeedScore = 200;
        poolMinLevel = 1;
        return;
    }
    // The pool doubles each time the maximum grows fourfold. For 2048 the loop sees 2048, 512,
    // 128, 32 and 8, so k = 5 and b = 2: the pool is 4, 8, 16, 32 and a level needs 400 points.
    // For 8192, k = 6 and b = 4. The early return for values below 2048 keeps k at 5 or more, so
    // the shift is never negative.
    int64_t k = 0;
    for (int64_t m = curMaxValue; m > 7; m /= 4) ++k;
    int64_t b = int64_t{1} << (k - 4);
    randomPool = {2 * b, 4 * b, 8 * b, 16 * b};
    data->levelNeedScore = 200 * b;
    poolMinLevel = k - 4;
}

void Level3d::UpdateCurMaxValue(int64_t v, bool merge) {
    if (v > curMaxValue) {
        curMaxValue = v;
        updateRandomPool();
        // Not now: the merging pair is still both on the field until the merge completes.
        if (merge) autosave.Request();
    }
    if (!merge) return;
    // A merge earns the power of two of its result: 8 halves three times down to 1 and gives 3
    // points. Value changes without a merge can raise the maximum but earn nothing.
    int64_t score = 0;
    for (int64_t n = v; n > 1; n /= 2) ++score;
    GameData* data = GameData::Singleton();
    data->setCurScore(SaturatingAdd(data->curScore(), score));
    data->setCurTotalScore(SaturatingAdd(data->curTotalScore(), score));
    EventDispatcher::Singleton()->DispatchEvent(EventID::UpdateScore);
}

PropParam3d* Level3d::GetCurBall() const {
    return curBall ? curBall->GetComponent<PropParam3d>() : nullptr;
}

bool Level3d::IsRandomBall() const {
    PropParam3d* ball = GetCurBall();
    return ball && ball->curValue() == PropParam3d::RandomValue;
}

bool Level3d::IsMagnet() const {
    PropParam3d* ball = GetCurBall();
    return ball && ball->curValue() == PropParam3d::MagnetValue;
}

// Crossed on purpose: a change of one booster mode resets the other booster's button.
void Level3d::setIsRandomBall(bool) {
    SendMainWindow(MainWindowMsg::BoosterModeChanged, std::string(WindowMsgPara::MagnetBall));
}

void Level3d::setIsMagnet(bool) {
    SendMainWindow(MainWindowMsg::BoosterModeChanged, std::string(WindowMsgPara::RandomBall));
}

// Looks at the last saved text and not at the balls in play, so a coin ball that came or went
// since the last Save is not reflected.
bool Level3d::HasCoinBall() const {
    for (const Item& item : ItemData::FromJson(GameData::Singleton()->sceneData.value_or("{}")).data)
        if (item.coinBall) return true;
    return false;
}

// After 50 used balls, rolls the dice for an ad. The roll is at least 1, so a configured chance of
// 0 never shows one. The count restarts whether or not an ad was shown, so a failed roll or an ad
// that isn't ready means waiting for another 50 balls.
void Level3d::onUseBall(int, const EventParam&) {
    GameData* data = GameData::Singleton();
    if (data->GetStatisticCount(EventID::UseBallCount) < 50) return;
    int chance = FireBaseManager::GetRemoteConfigPara("Ball50AdProbability", 100);
    if (chance >= Random::Range(1, 101) &&
        AdSdkManager::Instance()->IsInterstitialReady(AdsIDs::AdScene_inters_50balls))
        AdSdkManager::Instance()->ShowInterstitial(AdsIDs::AdScene_inters_50balls);
    data->SetStatisticCount(EventID::UseBallCount, 0, false);
}

void Level3d::Update() {
    UpdateTimers(Time::deltaTime());
    charging.UpdateCharge(Time::deltaTime());
    // Idle time and time in the shop do not count towards the autosave; it still gets its Tick,
    // with 0 seconds.
    bool active = state == OprState::Normal && chillTime < 10;
    // Repeats the conditions under which Save would return early, so that Saved is called only
    // after a real save and a due one stays pending during an unlock.
    if (autosave.Tick(active ? Time::deltaTime() : 0) && isLoad && !isUnlocking) {
        Save(false);
        autosave.Saved();
    }
}

void Level3d::UpdateTimers(float dt) {
    rateTime += dt;
    fieldEvents.Tick(dt);
    if (rateTime > 600) {
        Log::Info("ShowComment");
        CheckRate();
        rateTime = 0;
    }
    fieldEvents.CheckLockWave();
    if (duringCombo) {
        comboTime += dt;
        if (comboTime > 1) {
            // Reports one less than the number of merges: four in a row send 3, and a single merge
            // sends nothing.
            if (comboCt >= 2) SendMainWindow(MainWindowMsg::Combo, int64_t{comboCt - 1});
            ResetCombo();
        }
    }
    if (state == OprState::Normal) {
        checkUnlockRoom();
        coinTimeCt += dt;
        if (coinTimeCt > 30) {
            Log::Info("PROPCOINS:" + std::to_string(GameData::Singleton()->propCoins));
            coinTimeCt = 0;
        }
    }
    // Set anew each frame, so a change of the guideline's visibility made elsewhere lasts only
    // until the next update.
    if (guidelineObj) guidelineObj->SetActive(canDrag && curBall && !IsMagnet());
}

GameObject* Level3d::PlayEffect(const std::string& resName, Vector3 pos, std::optional<Color> colour, float time) {
    return FieldEffects::PlayEffect(resName, pos, colour, time);
}

GameObject* Level3d::PlayMagnetEffectTrail(const std::string& resName, Vector3 pos, Transform* parent, Color colour) {
    return FieldEffects::PlayMagnetEffectTrail(resName, pos, parent, colour);
}

void Level3d::PropFly(GameObject* prop, Vector3 startPos, Vector3 endPos, float dir, float vertDir,
                      std::function<void()> endAction) {
    FieldEffects::PropFly(prop, startPos, endPos, dir, vertDir, std::move(endAction));
}

void Level3d::SetRoomSkin() {
    GameData* data = GameData::Singleton();
    const auto* row = GameDataManager::Instance()->t_backGroundContainer.GetBean(data->curUsedBGId);
    std::string text = row ? std::to_string(row->t_id()) + " " + row->folder() : "none";
    Log::Info("INIT:::skinID:" + text);
    // With no row for the chosen background the rooms keep the skin they have.
    if (row)
        for (Room* room : rooms) room->ChangeSkins(row->folder());
    Log::Info("skinID:" + text);
}

// Swaps every ball for one of the new model, carrying over its state, since the model can't be
// changed in place. Balls in play keep their position but not their rotation. Choosing the current
// model does nothing.
void Level3d::ChangeModelSkin(const std::string& name) {
    std::string path = "Model/" + name;
    if (path == curBallRes) return;
    curBallRes = path;
    isChanging = true;
    for (PropParam3d* old : FieldBalls()) {
        PropParam3d* ball =
            MakeBall(old->lockLv(), old->curValue(), old->lastValue, old->trailIndex, old->burning, old->coinBall());
        if (ball) {
            ball->transform()->SetPosition(old->transform()->position());
            ball->transform()->SetParent(transform());
        }
        // The replacement already sits at the same spot, so the old ball is frozen, moved far off
        // and unparented first. That way it neither collides nor shows up in FieldBalls, even if
        // its destruction takes effect later.
        if (Rigidbody* rb = old->body()) rb->SetIsKinematic(true);
        old->transform()->SetPosition({0, -1000, -1000});
        old->transform()->SetParent(nullptr);
        ResHelper::DestroyGameObject(old->gameObject());
    }
    if (PropParam3d* old = GetCurBall()) {
        // A booster in hand has the value 0 or -1 and keeps its number in lastValue. The new ball
        // is made with that number first and turned into the same booster below.
        int64_t value = old->curValue() < 0 || old->curValue() == 0 ? old->lastValue : old->curValue();
        PropParam3d* ball = MakeBall(0, value, old->lastValue, old->trailIndex, false, false);
        if (ball) {
            SetColliderTriggers(ball->gameObject(), true);
            if (Rigidbody* rb = ball->body()) {
                rb->SetIsKinematic(true);
                rb->SetUseGravity(false);
            }
            ball->transform()->SetPosition(old->transform()->position());
            ball->transform()->SetLocalScale(old->transform()->localScale());
            ball->holding = true;
            if (old->curValue() == PropParam3d::MagnetValue) ball->SetMagnetBall();
            if (old->curValue() == PropParam3d::RandomValue) ball->SetRandomBall();
            curBall = ball->gameObject();
        }
        ResHelper::DestroyGameObject(old->gameObject());
    }
    isChanging = false;
}
