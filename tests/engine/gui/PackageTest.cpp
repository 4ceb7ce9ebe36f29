// Packages: the real "Base" package loads whole; a damaged package loads what is valid and logs
// the file and the element of every fault.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/gui/GButton.h"
#include "engine/gui/GImage.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/GTextField.h"
#include "tests/engine/gui/GuiFixture.h"

using namespace engine;
using namespace engine::gui;

TEST_F(GuiTest, BasePackageHoldsTheLayersTheClickSoundAndTheCoin) {
    UIPackage* base = UIPackage::AddPackage("Base");
    ASSERT_NE(base, nullptr);
    // The second call must give back the same pointer, so that callers may add a package without
    // asking first whether it is there.
    EXPECT_EQ(UIPackage::AddPackage("Base"), base) << "a package is added once";

    auto layer = UIPackage::CreateObject("Base", "UILayer");
    ASSERT_NE(layer, nullptr);
    auto* com = layer->asCom();
    // Listed from the back to the front, as a child with a higher index draws later. Swapping two
    // layers in the package would fail here even if all nine were present.
    const char* names[] = {"Bottom", "MainUI", "HUD", "HUD1", "Popup", "Notice", "Guide", "Loading", "God"};
    ASSERT_EQ(com->numChildren(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(com->GetChildAt(i)->name, names[i]) << "a higher layer draws above a lower one";
        EXPECT_NE(com->GetChildAt(i)->asCom(), nullptr);
    }

    // Goes from the names to a URL and back to the item, so both lookups have to agree.
    PackageItem* coin = UIPackage::GetItemByURL(UIPackage::GetItemURL("Base", "jinbi"));
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->type, PackageItemType::Image);
    ASSERT_NE(coin->sprite, nullptr);
    EXPECT_GT(coin->sprite->rect.width, 0);
    EXPECT_NE(UIPackage::GetSound("ui://Base/button"), nullptr);

    auto button = UIPackage::CreateObject("Base", "Button8");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->asButton(), nullptr);
    EXPECT_NE(button->asCom()->GetController("button"), nullptr);
    // Checked last, so that it covers the loading of the package and all the objects made above.
    EXPECT_EQ(Log::ErrorCount(), 0u);
}

TEST_F(GuiTest, DamagedElementsAreLoggedWithFileAndElementAndLeftEmpty) {
    // Base must be there first: "coin" takes its picture from it, and "pic" is to fail for the
    // missing item, not for a missing package.
    UIPackage* base = UIPackage::AddPackage("Base");
    ASSERT_NE(base, nullptr);
    // Adding the package succeeds in spite of the faults. They are looked for in the log after the
    // panel has been created, along with the children it ended up with.
    ASSERT_NE(Package("Broken", R"({
      "Panel": {"size": [400, 300], "controllers": [{"name": "state", "pages": ["a", "b"]}], "children": [
        {"name": "ok", "kind": "text", "text": "fine", "size": [100, 40]},
        {"name": "odd", "kind": "sprite"},
        {"name": "pic", "kind": "image", "src": "ui://Base/nothere"},
        {"name": "coin", "kind": "image", "src": "ui://Base/jinbi"},
        {"name": "sub", "kind": "component", "type": "Missing"},
        {"name": "tinted", "kind": "text", "color": "red", "fontSize": "big"},
        {"name": "geared", "kind": "text", "gears": {"display": {"controller": "nope", "pages": ["a"]}}},
        {"name": "tied", "kind": "text", "relations": [{"target": "ghost", "types": ["size"]}]},
        {"name": "far", "kind": "loader", "url": "ui://Nowhere/x"}
      ]},
      "Loop": {"children": [{"name": "self", "kind": "component", "type": "Loop"}]}
    })"),
              nullptr);
    auto object = UIPackage::CreateObject("Broken", "Panel");
    ASSERT_NE(object, nullptr);
    auto* panel = object->asCom();

    // A child is missing where nothing could be made of it, that is for an unknown kind or
    // component type. With other faults the child exists and just the bad part is dropped. The
    // logged text may be any part of the message.
    struct Case {
        const char* child;
        bool exists;
        const char* logged;
    };
    const Case cases[] = {
        {"ok", true, nullptr},
        {"odd", false, "UI/Broken/package.json: Panel/odd: unknown kind 'sprite'"},
        {"pic", true, "UI/Broken/package.json: Panel/pic: picture 'ui://Base/nothere' is not in the atlas"},
        {"coin", true, nullptr},
        {"sub", false, "UI/Broken/package.json: Panel/sub: component type 'Missing' does not exist"},
        {"tinted", true, "Panel/tinted: 'color' is not a colour"},
        {"geared", true, "Panel/geared: gear 'display' names controller 'nope'"},
        {"tied", true, "Panel/tied: relation target 'ghost' does not exist"},
        {"far", true, "Panel/far: loader url 'ui://Nowhere/x' names no package item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        EXPECT_EQ(panel->GetChild(c.child) != nullptr, c.exists);
        // The sound elements have no text to look for; for them the test checks only that the
        // child exists.
        if (c.logged) {
            EXPECT_TRUE(Log::Contains(c.logged));
        }
    }
    EXPECT_EQ(panel->GetChild("pic")->asImage()->sprite(), nullptr) << "a missing picture leaves the image empty";
    EXPECT_NE(panel->GetChild("coin")->asImage()->sprite(), nullptr);
    EXPECT_EQ(panel->GetChild("ok")->text(), "fine");
    // The size "big" is not a number, so the field falls back to 40. A bad value costs neither the
    // element nor its siblings.
    EXPECT_FLOAT_EQ(panel->GetChild("tinted")->asTextField()->textFormat().size, 40) << "a bad value takes its default";

    // A component that holds itself ends at the nesting limit instead of recursing for ever.
    EXPECT_NE(UIPackage::CreateObject("Broken", "Loop"), nullptr);
    EXPECT_TRUE(Log::Contains("components nest deeper than"));
}

TEST_F(GuiTest, FilesThatAreNoPackageAddNothing) {
    // Each text breaks one rule: JSON syntax, format, version, name, and an object at the top. The
    // wrong format and the wrong version come with the name "X", which matches the folder in the
    // path, so the name cannot be what rejects them.
    const struct {
        const char* text;
        const char* logged;
    } cases[] = {
        {"{not json", "UI/X/package.json: not a package"},
        {R"({"format": "other", "version": 1, "name": "X"})", "\"format\" is not"},
        {R"({"format": "dropmerge-ui-package", "version": 2, "name": "X"})", "package format version 2 is not 1"},
        {R"({"format": "dropmerge-ui-package", "version": 1, "name": "a/b"})", "does not match its folder"},
        {"[1, 2]", "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Empties the log for each case; otherwise a message from an earlier one could satisfy the
        // check.
        Log::ClearRecent();
        EXPECT_EQ(UIPackage::AddPackageFromText(c.text, "UI/X/package.json"), nullptr);
        EXPECT_TRUE(Log::Contains(c.logged));
    }
    EXPECT_EQ(UIPackage::AddPackage("NoSuchPackage"), nullptr);
    EXPECT_EQ(UIPackage::AddPackage("../Base"), nullptr) << "a name cannot leave the UI folder";
    // Asking for an object of a package that was not added gives null and a log entry, so callers
    // have to test the result before they use it.
    EXPECT_EQ(UIPackage::CreateObject("NoSuchPackage", "Thing"), nullptr);
    EXPECT_TRUE(Log::Contains("package 'NoSuchPackage' is not added"));
}
