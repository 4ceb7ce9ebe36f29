/*
 * Keeps a registry of window classes by name, each entry holding its factory and at most one
 * current instance, and opens, hides, closes and messages windows through it. Init must run first:
 * it sets the interface defaults, loads "Base", registers the windows and fills the layer roots
 * that OpenWindow hands to them. A window may also close itself; its entry then still holds the
 * closed instance, so lookups test IsClose besides null.
 */
#include "ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/Stage.h"
#include "engine/gui/UIConfig.h"
#include "engine/gui/UIObjectFactory.h"
#include "engine/gui/UIPackage.h"
#include "engine/render/Font.h"
#include "engine/resources/Resources.h"
#include "framework/InputManager.h"
#include "ui/CSWindowRegister.h"
#include "ui/GuiInputStage.h"
#include "ui/MyGLoader.h"
#include "ui/ScriptClicks.h"

using engine::Log;
using engine::gui::GRoot;
using engine::gui::RelationType;
using engine::gui::UIConfig;
using engine::gui::UIPackage;

namespace {

constexpr const char* kFontName = "ZYFangHuaTi";
// Stands in for the game's font where the content does not bring it.
constexpr const char* kFallbackFont = "DejaVuSans-Bold";

std::shared_ptr<engine::Font> LoadGameFont() {
    // Checks for the font file first, so a missing one leads to the fallback rather than a failed
    // load.
    if (engine::Resources::Resolve(std::string("Fonts/") + kFontName, {".ttf", ".otf"}))
        return engine::Font::Load(kFontName);
    return engine::Font::Load(kFallbackFont);
}

}  // namespace

UIManager::UIManager() = default;

UIManager::~UIManager() {
    // The root may already be gone at shutdown, so its existence is checked before the layers are
    // detached.
    if (layerComponent && GRoot::exists() && layerComponent->parent()) layerComponent->RemoveFromParent();
}

void UIManager::Init() {
    if (isInit) return;
    // Set before the work, so a nested call during start-up returns at once.
    isInit = true;
    engine::gui::GuiSystem::Get();
    // Has to precede the first object built from a package, or that object's loaders would be of
    // the base class.
    engine::gui::UIObjectFactory::SetLoaderExtension([] { return std::make_shared<MyGLoader>(); });
    // Registered under the game font's name even when the fallback was loaded, so content asking
    // for that name still gets a font.
    if (auto font = LoadGameFont()) UIConfig::RegisterFont(font, kFontName);
    UIConfig::defaultFont = kFontName;
    UIConfig::bringWindowToFrontOnClick = false;
    LoadPackage("Base");
    SetButtonAudio(UIPackage::GetSound(UIPackage::GetItemURL("Base", "button")));
    CSWindowRegister::Register();
    if (auto layers = CreateUIPage("Base", "UILayer", true)) {
        layerComponent = layers;
        GRoot::inst()->AddChild(layers);
        for (int i = 0; i < kUILayerCount; ++i) {
            const UILayer layer = static_cast<UILayer>(i);
            GObject* child = layers->GetChild(UILayerName(layer));
            // A missing layer child is stored as null; a window opened there has no root, and its
            // Show logs an error and returns.
            layerRoots[layer] = child ? child->asCom() : nullptr;
        }
    }
    InputManager::Singleton()->SetUIStage(&GuiInputStage::Instance());
    ScriptClicks::Install();
}

void UIManager::LoadPackage(const std::string& packageName) {
    if (UIPackage::GetByName(packageName)) return;
    UIPackage::AddPackage(packageName);
}

void UIManager::RemovePackage(const std::string& packageName) {
    if (packageName.empty()) {
        Log::Info("RemovePackage,packageName is null");
        return;
    }
    UIPackage::RemovePackage(packageName);
}

std::string UIManager::GetItemUrl(const std::string& pkgName, const std::string& resName) const {
    return UIPackage::GetItemURL(pkgName, resName);
}

std::shared_ptr<engine::gui::GObject> UIManager::CreateObject(const std::string& pkgName, const std::string& resName) {
    LoadPackage(pkgName);
    return UIPackage::CreateObject(pkgName, resName);
}

std::shared_ptr<engine::gui::GComponent> UIManager::CreateUIPage(const PackageComNamePair& resCfg, bool resize) {
    return CreateUIPage(resCfg.package, resCfg.comName, resize);
}

std::shared_ptr<engine::gui::GComponent> UIManager::CreateUIPage(const std::string& packageName,
                                                                 const std::string& resName, bool resize) {
    std::shared_ptr<GObject> object = CreateObject(packageName, resName);
    // An object that is not a component is dropped here, which also makes the cast below valid.
    if (!object || !object->asCom()) return nullptr;
    auto page = std::static_pointer_cast<GComponent>(object);
    if (resize) {
        page->SetSize(GRoot::inst()->width(), GRoot::inst()->height());
        page->AddRelation(GRoot::inst(), RelationType::Size);
    }
    return page;
}

void UIManager::SetButtonAudio(std::shared_ptr<const engine::AudioClip> clip) {
    UIConfig::buttonSound = std::move(clip);
}

void UIManager::SetButtonAudioVolume(float v) {
    UIConfig::buttonSoundVolumeScale = v;
}

bool UIManager::IsTouchUI() const {
    // Before Init the answer is false without touching the stage.
    return isInit && engine::gui::Stage::inst().isTouchOnUI();
}

void UIManager::ReqisterWindowType(const std::string& name, WindowFactory type, bool ingoreSceneOprWhenOpen) {
    // Registering a name again replaces the factory and flag but keeps the live instance and the
    // original place in registryOrder.
    auto [it, added] = winInfos.try_emplace(name);
    if (added) registryOrder.push_back(name);
    it->second.scptName = name;
    it->second.type = std::move(type);
    it->second.ingoreSceneOprWhenOpen = ingoreSceneOprWhenOpen;
}

bool UIManager::CanOprScene() const {
    // A true flag means the window blocks scene input while it is shown; a hidden one does not
    // block.
    for (auto& [name, info] : winInfos)
        if (info.ins && info.ins->IsShow() && info.ingoreSceneOprWhenOpen) return false;
    return true;
}

engine::gui::GComponent* UIManager::GetLayerRoot(UILayer layer) const {
    auto it = layerRoots.find(layer);
    return it == layerRoots.end() ? nullptr : it->second;
}

UILayer UIManager::GetWinLayer(const std::string& winName) const {
    auto it = winInfos.find(winName);
    // Needs an instance, unlike GetOpenWindowLayer, which reports the last stored layer even
    // without one.
    return it != winInfos.end() && it->second.ins ? it->second.layer : UILayer::Bottom;
}

BaseWindow* UIManager::OpenWindow(const std::string& name, UILayer layer, bool isCloseOnCloseAll, int sortingOrder) {
    auto it = winInfos.find(name);
    if (it == winInfos.end()) {
        Log::Error("窗口类没有注册:" + name);
        return nullptr;
    }
    WindowInfo& info = it->second;
    info.isCloseOnCloseAll = isCloseOnCloseAll;
    info.layer = layer;
    // A missing or closed instance is replaced by a new one from the factory, a hidden one is
    // shown again with its state kept, and a visible one is only reordered below.
    if (!info.ins || info.ins->IsClose()) {
        Log::Error("加载 cs win:" + info.scptName);
        info.ins = info.type();
        if (!info.ins) return nullptr;
        info.ins->SetRoot(GetLayerRoot(layer));
        info.ins->Show();
    } else if (info.ins->IsHide()) {
        info.ins->SetRoot(GetLayerRoot(layer));
        info.ins->Show();
    }
    // The window may have closed itself while it was shown.
    BaseWindow* window = info.ins.get();
    if (!window) return nullptr;
    // Zero means no explicit order: the window just becomes its parent's last child.
    if (sortingOrder != 0) window->SetSortingOrder(sortingOrder);
    else window->BringToFront();
    return window;
}

void UIManager::HideWindow(const std::string& name) {
    auto it = winInfos.find(name);
    if (it == winInfos.end() || !it->second.ins) return;
    BaseWindow* window = it->second.ins.get();
    // Skipping a hidden window keeps WindowClose and OnHide from running again.
    if (!window->IsClose() && !window->IsHide()) window->Hide();
}

void UIManager::CloseWindow(const std::string& name) {
    auto it = winInfos.find(name);
    if (it == winInfos.end() || !it->second.ins) return;
    // Taken out of the entry before Close runs. A hook that calls CloseWindow for the same name
    // then finds nothing, and one that calls OpenWindow gets a new instance; the local pointer
    // keeps the old one alive meanwhile.
    std::shared_ptr<BaseWindow> window = std::move(it->second.ins);
    it->second.ins = nullptr;
    if (!window->IsClose()) window->Close();
}

BaseWindow* UIManager::GetWindow(const std::string& name) const {
    auto it = winInfos.find(name);
    // A hidden window still counts here, so it receives messages and reports its sorting order;
    // IsWindowOpen excludes it.
    if (it == winInfos.end() || !it->second.ins || it->second.ins->IsClose()) return nullptr;
    return it->second.ins.get();
}

bool UIManager::IsWindowOpen(const std::string& name) const {
    BaseWindow* w = GetWindow(name);
    return w && !w->IsHide();
}

UILayer UIManager::GetOpenWindowLayer(const std::string& name) const {
    auto it = winInfos.find(name);
    return it == winInfos.end() ? UILayer::MainUI : it->second.layer;
}

int UIManager::GetOpenWindowSortingOrder(const std::string& name) const {
    BaseWindow* w = GetWindow(name);
    return w ? w->sortingOrder() : -1;
}

void UIManager::SendWindowMessage(const std::string& winName, int msgId, const WindowData& data) {
    if (BaseWindow* w = GetWindow(winName)) w->HandleMessage(msgId, data);
}

void UIManager::CloseAllWindow(bool force) {
    // A copy, because closing runs window hooks that could register further names and disturb the
    // loop.
    const std::vector<std::string> names = registryOrder;
    for (const std::string& name : names) {
        const WindowInfo& info = winInfos.at(name);
        if (force || info.isCloseOnCloseAll) CloseWindow(info.scptName);
    }
}

engine::gui::GObject* UIManager::GetWindowChildByPath(const std::string& path) const {
    if (path.empty()) return nullptr;
    std::vector<std::string> segments;
    // For "MainWindow/randomBtn" the slash is at 10, giving "MainWindow"; start becomes 11, and
    // the rest is the last segment. Empty segments are kept and looked up as names, unlike in
    // GetUIObjectByPath.
    for (size_t start = 0;;) {
        size_t end = path.find('/', start);
        segments.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    BaseWindow* window = GetWindow(segments[0]);
    if (!window) {
        Log::Error("win is null");
        return nullptr;
    }
    // The window's first child stands for its content; a path of one segment returns it, and
    // further names are searched below it.
    GObject* first = window->numChildren() > 0 ? window->GetChildAt(0) : nullptr;
    GComponent* current = first ? first->asCom() : nullptr;
    if (!current) return nullptr;
    if (segments.size() == 1) return current;
    for (size_t i = 1; i < segments.size(); ++i) {
        GObject* child = current->GetChild(segments[i]);
        if (!child) {
            Log::Error("2 tempobj is null " + segments[i] + " " + std::to_string(i));
            return nullptr;
        }
        // The last element may be of any kind; only those on the way must be components.
        if (i + 1 == segments.size()) return child;
        current = child->asCom();
        if (!current) {
            Log::Error("1 tempobj is null");
            return nullptr;
        }
    }
    return nullptr;
}

bool UIManager::IsNull(const GObject* gObj) {
    // A disposed object counts as null, but its memory must still be held by someone for this
    // check to read it.
    return !gObj || gObj->isDisposed();
}

std::vector<std::string> UIManager::WindowNames() const {
    return registryOrder;
}
