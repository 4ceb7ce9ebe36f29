// The generated bindings: every element by name and kind, a missing element left empty.
#include <gtest/gtest.h>

#include "tests/engine/gui/GuiFixture.h"
#include "ui/bindings/UIExport_Button8ByName.h"
#include "ui/bindings/UIExport_SelectModeWindowByName.h"
#include "ui/bindings/UIExport_UILayerByName.h"

using namespace engine;
using namespace engine::gui;

TEST_F(GuiTest, BindingsFindEveryElementAndLeaveAMissingOneEmpty) {
    ASSERT_NE(UIPackage::AddPackage("Base"), nullptr);
    auto layerObject = UIPackage::CreateObject("Base", "UILayer");
    // The binding points at the created objects and does not copy them, so layerObject has to stay
    // alive while layers is used.
    UIExport_UILayerByName layers(layerObject->asCom());
    EXPECT_EQ(layers.root, layerObject.get());
    ASSERT_NE(layers.HUD, nullptr);
    // A nested component gets a binding of its own, whose root is the child itself.
    EXPECT_EQ(layers.HUD->root, layerObject->asCom()->GetChild("HUD"));
    ASSERT_NE(layers.God, nullptr);

    auto window = UIPackage::CreateObject("Base", "SelectModeWindow");
    // Removed before the binding is built, because the elements are looked up while it is
    // constructed.
    window->asCom()->RemoveChild(window->asCom()->GetChild("mode2DBtn"), true);
    UIExport_SelectModeWindowByName select(window->asCom());
    EXPECT_NE(select.mode3DBtn, nullptr);
    EXPECT_EQ(select.mode2DBtn, nullptr) << "only the missing element is empty";
    EXPECT_NE(select.titleTxt, nullptr);

    auto button = UIPackage::CreateObject("Base", "Button8");
    UIExport_Button8ByName b8(button->asCom());
    EXPECT_NE(b8.coinImage, nullptr);
    EXPECT_NE(b8.buttonCtr, nullptr);

    // A null root is accepted and leaves the elements empty, so code using a binding checks the
    // element it needs.
    UIExport_Button8ByName none(nullptr);
    EXPECT_EQ(none.coinImage, nullptr);
}
