#pragma once
// The skin shop: ball skins and backgrounds from the data tables, unlocked with coins. A purchase
// unlocks a random locked item of the page shown, at a price that rises with each item of that page
// already unlocked; an unlocked item is selected by tapping it. Six balls of the selected skin
// bounce in a preview of their own (a camera drawing them into a picture the window shows), and
// the shop's backdrop is the selected background. Hidden and re-shown, never closed.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/EventDispatcher.h"
#include "ui/BaseWindow.h"
#include "ui/bindings/UIExport_SkinWindowByName.h"

namespace engine {
class GameObject;
}  // namespace engine

class SkinWindow : public BaseWindow {
public:
    static constexpr const char* WindowName = "SkinWindow";
    // Items on one page of the list.
    static constexpr int PageSize = 6;
    // The layer of the preview: only the preview's camera draws it.
    static constexpr int ShopLayer = 9;
    // Coins a watched coin video gives.
    static constexpr int AdCoins = 150;
    static constexpr float PreviewBounciness = 0.8f;

    SkinWindow();
    ~SkinWindow() override;

    std::unique_ptr<UIExport_SkinWindowByName> uis;
    engine::Ref<engine::GameObject> sceneObj;
    engine::Ref<engine::GameObject> ballRoot;  // the preview's "ballRoot", parent of its balls
    engine::Vector3 oldGravity;

    // The page the window shows ("balls" or "skins") and the rows of that page.
    bool ShowingBalls() const;
    int RowCount() const;
    int PageIndex() const;
    // Row ids of the page, and those of them that are locked and can be bought.
    std::vector<int> PageIds() const;
    std::vector<int> LockedIds() const;
    // The row whose price the next purchase on the page costs, and that price; 0 when nothing there
    // can be bought.
    int PriceRowId() const;
    int Price() const;
    // Whether a row names a model (or folder) and an icon that exist.
    bool IsAvailable(int id) const;

    void InitList();
    void RefreshItem(int id);
    void SelectItem(int id);
    void updateBuyState();
    void Buy();
    void ChangePage(int dir);
    void watchAdGetCoin();
    void setBallModel(const std::string& modelName);
    void SetBackGround(const std::string& folderName);

protected:
    void OnInit() override;
    void OnShown() override;
    void OnHide() override;
    void OnClose() override;

private:
    void showScene();
    void ShowPreview(bool on);
    void HopRestingBall();
    void updateCoin(int, const EventParam&);
    void Listen(bool on);
    void Leave();
    engine::gui::GButton* ItemOf(int id) const;
    bool IsUnlocked(int id) const;
    int UsedId() const;

    bool listening_ = false;
    std::set<std::string> reported_;  // unavailable rows already logged
};
