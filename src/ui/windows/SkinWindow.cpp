/*
 * Runs a shop for ball skins and backgrounds, shown in pages of rows from two data tables. The
 * type and page controllers decide which rows are meant, and the list, price and unlock checks
 * derive from them, so a change of either is followed by InitList and updateBuyState. Buying
 * unlocks a random locked row of the page; clicking an unlocked one puts it to use. A preview
 * scene of bouncing balls is drawn into the page through its camera's texture. It needs its own
 * gravity, which OnShown sets and OnHide puts back.
 */
#include "ui/windows/SkinWindow.h"

#include <algorithm>

#include "assets/ResHelper.h"
#include "audio/AudioHelper.h"
#include "data/GameData.h"
#include "data/GameDataManager.h"
#include "effects/RubberEffect.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GList.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/UIPackage.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "framework/EventID.h"
#include "framework/GameObjectExtension.h"
#include "framework/LeanTweenExt.h"
#include "game/Config.h"
#include "game/Level3d.h"
#include "game/PropParam3d.h"
#include "services/AdSdkManager.h"
#include "services/AdsIDs.h"
#include "services/AnalyticsManager.h"
#include "ui/UIManager.h"
#include "ui/WinResConfig.h"
#include "ui/WindowMessages.h"

using engine::GameObject;
using engine::Vector3;
using engine::gui::GButton;
using engine::gui::UIPackage;

namespace {

std::string SkinUrl(const std::string& item) {
    return "ui://" + WinResConfig::SkinWindow.package + "/" + item;
}

bool HasSkinItem(const std::string& item) {
    return !item.empty() && UIPackage::GetItemByURL(SkinUrl(item));
}

const GameDataManager& Tables() {
    return *GameDataManager::Instance();
}

}  // namespace

SkinWindow::SkinWindow() : BaseWindow(WindowName) {}

SkinWindow::~SkinWindow() {
    // The dispatcher holds a binding to this window, which must not outlive it. After OnClose the
    // call does nothing.
    Listen(false);
}

void SkinWindow::OnInit() {
    const PackageComNamePair& res = WinResConfig::SkinWindow;
    UIManager::Singleton()->LoadPackage(res.package);
    SetContentPane(createUIPage(res.package, res.comName));
    if (!contentPane()) return;
    uis = std::make_unique<UIExport_SkinWindowByName>(contentPane());
    if (uis->closeBtn) uis->closeBtn->onClick.Set([this] { Leave(); });
    if (uis->leftBtn) uis->leftBtn->onClick.Set([this] { ChangePage(-1); });
    if (uis->rightBtn) uis->rightBtn->onClick.Set([this] { ChangePage(1); });
    // The scene comes before setBallModel, which gives up without a ballRoot.
    showScene();
    InitList();
    GameData* data = GameData::Singleton();
    if (const t_skinBean* ball = Tables().t_skinContainer.GetBean(data->curUsedBallId)) setBallModel(ball->model());
    if (const t_backGroundBean* bg = Tables().t_backGroundContainer.GetBean(data->curUsedBGId))
        SetBackGround(bg->folder());
    Listen(true);
    // The event reports later changes; the present count is fetched by hand.
    updateCoin(EventID::TotalCoinCount, {});
    updateBuyState();
    if (uis->typeCtr)
        uis->typeCtr->onChanged.Add([this] {
            // InitList reads the page controller, so the page goes back to the first before the
            // list is rebuilt.
            if (uis->pageCtr) uis->pageCtr->SetSelectedIndex(0);
            InitList();
            updateBuyState();
        });
    if (uis->buyBtn) uis->buyBtn->onClick.Set([this] { Buy(); });
    if (uis->watchAdCoinBtn) {
        uis->watchAdCoinBtn->onClick.Set([this] { watchAdGetCoin(); });
        uis->watchAdCoinBtn->SetEnabled(false);
        if (Config::Instance && !Config::Instance->UseAd) uis->watchAdCoinBtn->SetVisible(false);
    }
}

void SkinWindow::OnShown() {
    // The preview belongs to the scene: after a trip to the other mode it is made again.
    if (!sceneObj) {
        showScene();
        if (const t_skinBean* ball = Tables().t_skinContainer.GetBean(GameData::Singleton()->curUsedBallId))
            setBallModel(ball->model());
    }
    // Gravity is shared by the whole physics world, so the old value is kept for OnHide before the
    // preview's is set.
    oldGravity = engine::Physics::gravity();
    engine::Physics::SetGravity({0, -9, 0});
    ShowPreview(true);
    updateBuyState();
    if (!sceneObj) return;
    // Once a coin video can be watched the button stays on while the shop is shown.
    RepeatWhileAlive(0.5f, [this] {
        if (uis->watchAdCoinBtn && AdSdkManager::Instance()->IsRewardedVideoAvailable(AdsIDs::RewardedID))
            uis->watchAdCoinBtn->SetEnabled(true);
        HopRestingBall();
    });
}

void SkinWindow::OnHide() {
    StopRepeating();
    engine::Physics::SetGravity(oldGravity);
    ShowPreview(false);
    // Captures nothing of the window, so it may run after the window is gone. The ball skin chosen
    // in the shop reaches the field here; until then just the preview wears it.
    LeanTweenExt::WaitForNextFrameCall([] {
        Level3d* level = Level3d::Instance;
        if (!level) return;
        level->state = OprState::Normal;
        if (const t_skinBean* ball = Tables().t_skinContainer.GetBean(GameData::Singleton()->curUsedBallId))
            level->ChangeModelSkin(ball->model());
    });
}

void SkinWindow::OnClose() {
    Listen(false);
    if (GameObject* scene = sceneObj.get()) ResHelper::DestroyGameObject(scene);
}

void SkinWindow::Leave() {
    AudioHelper::Singleton()->Play("return", 1, 1);
    UIManager::Singleton()->HideWindow(WindowName);
    AnalyticsManager::LogEvent("SkinCancel");
    UIManager::Singleton()->SendWindowMessage("MainWindow", MainWindowMsg::Guide);
}

void SkinWindow::Listen(bool on) {
    // A call that changes nothing ends here: OnClose and the destructor both switch the listener
    // off, and just the first one does the work.
    if (on == listening_) return;
    listening_ = on;
    EventAction action = EventAction::Bind<&SkinWindow::updateCoin>(this);
    if (on) EventDispatcher::Singleton()->AddListener(EventID::TotalCoinCount, action);
    else EventDispatcher::Singleton()->RemoveListener(EventID::TotalCoinCount, action);
}

void SkinWindow::updateCoin(int, const EventParam&) {
    if (uis && uis->coinBtn)
        uis->coinBtn->SetTitle(std::to_string(GameData::Singleton()->GetStatisticCount(EventID::TotalCoinCount)));
}

// ---- The preview ----

void SkinWindow::showScene() {
    if (sceneObj) return;
    GameObject* scene = ResHelper::InstantiateResourcesModel("Model/skinView");
    if (!scene) {
        engine::Log::Error("SkinWindow: the preview \"Model/skinView\" is missing; the shop shows no preview");
        return;
    }
    sceneObj = scene;
    if (engine::Transform* root = scene->transform()->Find("ballRoot")) ballRoot = root->gameObject();
    GameObjectExtension::SetLayer(scene, ShopLayer, true);
    if (auto* camera = scene->GetComponentInChildren<engine::Camera>())
        if (camera->targetTexture) camera->targetTexture->screenOnly = true;
}

// A preview ball that has come to rest jumps again, one at a time.
void SkinWindow::HopRestingBall() {
    engine::Transform* root = ballRoot ? ballRoot->transform() : nullptr;
    if (!root) return;
    for (engine::Transform* child : root->children()) {
        auto* body = child->gameObject()->GetComponent<engine::Rigidbody>();
        if (!body || body->velocity().magnitude() > 0.05f) continue;
        // Under the preview's gravity of 9 a start of 4 to 7 rises about 0.9 to 2.7 units, by v *
        // v / (2 * 9).
        body->SetVelocity({0, engine::Random::Range(4.0f, 7.0f), 0});
        body->WakeUp();
        return;
    }
}

// The picture of the preview's camera is drawn only while the loader holds it.
void SkinWindow::ShowPreview(bool on) {
    if (!uis || !uis->modelLoader) return;
    engine::Camera* camera = sceneObj ? sceneObj->GetComponentInChildren<engine::Camera>() : nullptr;
    uis->modelLoader->SetTexture(on && camera ? camera->targetTexture : nullptr);
}

void SkinWindow::setBallModel(const std::string& modelName) {
    engine::Transform* root = ballRoot ? ballRoot->transform() : nullptr;
    if (!root) return;
    // Walks a copy, because SetParent(nullptr) takes children out of the list being read.
    for (engine::Transform* child : std::vector<engine::Transform*>(root->children())) {
        child->SetParent(nullptr);
        GameObjectExtension::SetLayer(child->gameObject(), 0, true);
        ResHelper::DestroyGameObject(child->gameObject());
    }
    for (int k = 0; k < 6; ++k) {
        GameObject* ball = ResHelper::InstantiateResourcesModel("Model/" + modelName);
        if (!ball) return;
        GameObjectExtension::SetLayer(ball, ShopLayer, true);
        ball->transform()->SetParent(root);
        // k runs from 0 to 5, giving x from -3 to 2 in steps of one, with random heights so the
        // balls do not land together.
        ball->transform()->SetLocalPosition({k - 3.0f, engine::Random::Range(-2.0f, 2.0f), 0});
        if (auto* prop = ball->GetComponent<PropParam3d>()) {
            if (RubberEffect* rubber = prop->Rubber()) rubber->SetEnabled(false);
            prop->preview = true;
            // Values 2, 4, 8, 16, 32 and 64 from left to right.
            prop->setCurValue(int64_t{2} << k);
            prop->SetTrailEf(-1);  // a trail is the falling ball's look on the field, not on a shelf
        }
        // Springier than on the field, so the shelf stays lively.
        if (auto* collider = ball->GetComponent<engine::Collider>()) {
            engine::PhysicMaterial material = collider->material();
            material.bounciness = PreviewBounciness;
            collider->SetMaterial(material);
        }
        if (auto* body = ball->GetComponent<engine::Rigidbody>()) body->SetVelocity({0, 1, 0});
    }
}

void SkinWindow::SetBackGround(const std::string& folderName) {
    if (uis && uis->bgSkinLoader) uis->bgSkinLoader->SetURL(HasSkinItem(folderName) ? SkinUrl(folderName) : "");
    // A new background reaches the room at once, unlike a ball skin, which waits for OnHide.
    if (Level3d::Instance) Level3d::Instance->SetRoomSkin();
}

// ---- The list ----

bool SkinWindow::ShowingBalls() const {
    // Balls are the default: the page has to be named "skins" for the backgrounds to show. Despite
    // the name, that page lists backgrounds, not ball skins.
    return !uis || !uis->typeCtr || uis->typeCtr->selectedPage() != "skins";
}

int SkinWindow::RowCount() const {
    // PageIds uses this count as the highest id, so each table's ids have to run from 1 without
    // gaps.
    return static_cast<int>(ShowingBalls() ? Tables().t_skinContainer.getList().size()
                                           : Tables().t_backGroundContainer.getList().size());
}

int SkinWindow::PageIndex() const {
    return uis && uis->pageCtr ? std::max(0, uis->pageCtr->selectedIndex()) : 0;
}

std::vector<int> SkinWindow::PageIds() const {
    std::vector<int> ids;
    // With a PageSize of 6 and 14 rows, page 2 gives first 13 and last 14. A page beyond the rows
    // gives first greater than last and so no ids.
    const int first = PageSize * PageIndex() + 1, last = std::min(RowCount(), PageSize * PageIndex() + PageSize);
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

bool SkinWindow::IsUnlocked(int id) const {
    GameData* data = GameData::Singleton();
    return ShowingBalls() ? data->IsBallUnlock(id) : data->IsSkinUnlock(id);
}

int SkinWindow::UsedId() const {
    GameData* data = GameData::Singleton();
    return ShowingBalls() ? data->curUsedBallId : data->curUsedBGId;
}

bool SkinWindow::IsAvailable(int id) const {
    std::string icon, look;
    bool found = false;
    if (ShowingBalls()) {
        if (const t_skinBean* row = Tables().t_skinContainer.GetBean(id)) {
            icon = row->icon();
            found = !row->model().empty() && engine::Resources::LoadPrefab("Model/" + row->model());
        }
    } else if (const t_backGroundBean* row = Tables().t_backGroundContainer.GetBean(id)) {
        icon = row->icon();
        found = HasSkinItem(row->folder());
    }
    // A row needs both its look and its icon; if either is missing it can be neither bought nor
    // used.
    return found && HasSkinItem(icon);
}

std::vector<int> SkinWindow::LockedIds() const {
    std::vector<int> locked;
    for (int id : PageIds())
        if (!IsUnlocked(id) && IsAvailable(id)) locked.push_back(id);
    return locked;
}

// Turns the number of locked rows into the row whose price applies. On ids 1 to 6 with 2, 4 and 5
// locked, 6 - 3 + 1 = 4, so row 4 sets the price, whichever rows are locked. The next purchase
// costs row 5. With nothing to buy the answer is 0, which is no id.
int SkinWindow::PriceRowId() const {
    const std::vector<int> page = PageIds(), locked = LockedIds();
    if (page.empty() || locked.empty()) return 0;
    return page.back() - static_cast<int>(locked.size()) + 1;
}

int SkinWindow::Price() const {
    const int id = PriceRowId();
    if (id == 0) return 0;
    if (ShowingBalls()) {
        const t_skinBean* row = Tables().t_skinContainer.GetBean(id);
        // A negative price in the table counts as 0, so a purchase cannot add coins.
        return row ? std::max(0, row->coin()) : 0;
    }
    const t_backGroundBean* row = Tables().t_backGroundContainer.GetBean(id);
    return row ? std::max(0, row->coin()) : 0;
}

// The list shows the rows of the page; item k of the list is row 6 * page + k + 1.
void SkinWindow::InitList() {
    if (!uis || !uis->itemList) return;
    engine::gui::GList* list = uis->itemList;
    list->RemoveChildrenToPool();
    for (int id : PageIds()) {
        GObject* item = list->AddItemFromPool();
        if (!item) break;
        item->name = "item" + std::to_string(id);
        // Pooled items may carry a handler from an earlier page; Set replaces it where Add would
        // stack them.
        item->onClick.Set([this, id] { SelectItem(id); });
        // Comes after the naming, since RefreshItem finds the item by name.
        RefreshItem(id);
    }
}

GButton* SkinWindow::ItemOf(int id) const {
    if (!uis || !uis->itemList) return nullptr;
    GObject* child = uis->itemList->GetChild("item" + std::to_string(id));
    return child ? child->As<GButton>() : nullptr;
}

void SkinWindow::RefreshItem(int id) {
    GButton* item = ItemOf(id);
    if (!item) return;
    std::string icon;
    if (ShowingBalls()) {
        if (const t_skinBean* row = Tables().t_skinContainer.GetBean(id)) icon = row->icon();
    } else if (const t_backGroundBean* row = Tables().t_backGroundContainer.GetBean(id)) {
        icon = row->icon();
    }
    const bool available = IsAvailable(id);
    // insert reports true the first time, so a broken row is logged once and not again at later
    // redraws.
    if (!available && reported_.insert((ShowingBalls() ? "ball" : "background") + std::to_string(id)).second)
        engine::Log::Error(std::string("SkinWindow: ") + (ShowingBalls() ? "ball skin " : "background ") +
                           std::to_string(id) +
                           " names a model, folder or icon that does not exist; shown as unavailable");
    if (auto* loader = dynamic_cast<engine::gui::GLoader*>(item->GetChild("iconLoader")))
        loader->SetURL(HasSkinItem(icon) ? SkinUrl(icon) : "");
    if (engine::gui::Controller* state = item->GetController("state")) {
        // The tests go from strongest to weakest: being unavailable hides the lock, and the lock
        // hides whether the row is in use.
        const char* page = !available ? "unavailable" : !IsUnlocked(id) ? "lock" : id == UsedId() ? "use" : "notUse";
        state->SetSelectedPage(page);
    }
}

void SkinWindow::SelectItem(int id) {
    AudioHelper::Singleton()->Play("button", 1, 1);
    const bool balls = ShowingBalls();
    const std::string event = (balls ? "Skin" : "GameSkin") + std::to_string(id);
    if (!IsUnlocked(id) || !IsAvailable(id)) {
        // State 0 marks a click that changed nothing, 2 below a row put to use, and 1 in Buy a
        // purchase.
        AnalyticsManager::LogEvent(event, "state", 0);
        return;
    }
    GameData* data = GameData::Singleton();
    // Taken before the new id is stored, as UsedId would otherwise return the new one and the old
    // item would stay marked as in use.
    const int previous = UsedId();
    if (balls) {
        data->curUsedBallId = id;
        // GetBean gives a row here: IsAvailable has just found it.
        setBallModel(Tables().t_skinContainer.GetBean(id)->model());
    } else {
        data->curUsedBGId = id;
        SetBackGround(Tables().t_backGroundContainer.GetBean(id)->folder());
    }
    AnalyticsManager::LogEvent(event, "state", 2);
    RefreshItem(id);
    RefreshItem(previous);
}

void SkinWindow::updateBuyState() {
    if (!uis || !uis->buyBtn) return;
    const int priceId = PriceRowId();
    if (priceId == 0) {
        uis->buyBtn->SetEnabled(false);
        uis->buyBtn->SetTitle("");
        return;
    }
    // back() has an element: PriceRowId gives 0 for an empty page.
    engine::Log::Info("maxNum:" + std::to_string(PageIds().back()) + "  c:" + std::to_string(priceId) +
                      "  c+initNum:" + std::to_string(priceId + PageSize * PageIndex()));
    const int price = Price();
    uis->buyBtn->SetTitle(std::to_string(price));
    uis->buyBtn->SetEnabled(GameData::Singleton()->GetStatisticCount(EventID::TotalCoinCount) >= price);
}

void SkinWindow::Buy() {
    AudioHelper::Singleton()->Play("button", 1, 1);
    const std::vector<int> locked = LockedIds();
    if (locked.empty()) return;
    // The price is read before the unlock, which shortens the locked list and moves the price to
    // another row.
    const int price = Price();
    GameData* data = GameData::Singleton();
    const int64_t coins = data->GetStatisticCount(EventID::TotalCoinCount);
    if (coins < price) return;
    data->SetStatisticCount(EventID::TotalCoinCount, coins - price, true);
    // The row is drawn at random from the locked ones on this page, so it need not be the row that
    // set the price.
    const int id = locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
    const bool balls = ShowingBalls();
    if (balls) data->SetBallUnlock(id);
    else data->SetSkinUnlock(id);
    // The new row is unlocked but not put on; that takes a click on it.
    RefreshItem(id);
    updateBuyState();
    AnalyticsManager::LogEvent((balls ? "Skin" : "GameSkin") + std::to_string(id), "state", 1);
    AnalyticsManager::LogEvent(balls ? "SkinCoin" : "GameSkinCoin");
}

void SkinWindow::ChangePage(int dir) {
    if (!uis || !uis->pageCtr) return;
    const int n = RowCount();
    // With a PageSize of 6, 12 rows fill pages 0 and 1: 12 / 6 - 1 = 1, while 13 rows give 2. Zero
    // rows give -1, which the clamp lifts to 0.
    int last = n / PageSize - (n % PageSize == 0 ? 1 : 0);
    last = std::clamp(last, 0, std::min(2, uis->pageCtr->pageCount() - 1));
    const int page = std::clamp(PageIndex() + dir, 0, last);
    if (page != PageIndex()) {
        uis->pageCtr->SetSelectedIndex(page);
        InitList();
    }
    updateBuyState();
}

void SkinWindow::watchAdGetCoin() {
    AudioHelper::Singleton()->Play("button", 1, 1);
    AnalyticsManager::LogEvent("SkinAd");
    std::weak_ptr<GObject> alive = weak();
    AdSdkManager::Instance()->ShowRewardedVideo(AdsIDs::AdScene_reward_shopcoin, [this, alive] {
        // Paid before and apart from the window check: the player keeps the coins even if the shop
        // has gone while the video ran.
        GameData::Singleton()->AddStatisticCount(EventID::TotalCoinCount, AdCoins, true);
        if (!alive.expired()) updateBuyState();
    });
}
