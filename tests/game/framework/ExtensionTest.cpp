/*
 * Checks the helper functions for strings, transforms and game objects against small hand-built
 * scenes. The transform test changes one object step by step, so each expected value depends on
 * all the calls before it, and a new call in the middle shifts the later results. The other scene
 * tests build a tiny tree and check which objects a helper reaches: direct children, the whole
 * tree, or a child found by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/GameObjectExtension.h"
#include "framework/StringExtension.h"
#include "framework/TransformExtensionOrigin.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;
using T = TransformExtensionOrigin;

class ExtensionTest : public EngineTest {};

TEST(StringExtension, LowersOnlyAsciiCapitals) {
    EXPECT_EQ(StringExtension::toLower("Model/BallBase"), "model/ballbase");
    EXPECT_EQ(StringExtension::toLower("already_lower-9"), "already_lower-9");
    EXPECT_EQ(StringExtension::toLower(""), "");
    // '@' and '[' sit just before 'A' and just after 'Z' in ASCII, so they catch a range check
    // that is off by one. The letter after \x84 must not be a hex digit, or it would become part
    // of the escape.
    EXPECT_EQ(StringExtension::toLower("\xC3\x84Z@["), "\xC3\x84z@[");  // bytes outside A-Z stay
}

TEST_F(ExtensionTest, TransformShortcutsKeepTheOtherComponents) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* go = GameObject::Create("go", parent->transform());
    Transform* t = go->transform();
    t->SetLocalPosition({1, 2, 3});
    // World x is 10 + 1 = 11 from the parent and the local offset; only y changes, from 2 to 7.
    T::setY(t, 7);
    EXPECT_EQ(t->position(), Vector3(11, 7, 3));
    // Sets local x and z and leaves y: (1, 7, 3) becomes (0, 7, 0). The two moves below then give
    // (1, 6, 0) and (1, 6, 2).
    T::setLocajsw(t, 0, 0);
    EXPECT_EQ(t->localPosition(), Vector3(0, 7, 0));
    T::translateLocalXY(t, 1, -1);
    T::translateZ(t, 2);
    EXPECT_EQ(t->localPosition(), Vector3(1, 6, 2));

    T::setScaleXYZ(t, 2, 3, 4);
    // Scaling multiplies, 3 * 2 = 6, rather than adding. The flip then negates x and z, and the
    // reset makes them positive again without touching the sizes.
    T::scaleY(t, 2);
    T::flipXZ(t);
    EXPECT_EQ(t->localScale(), Vector3(-2, 6, -4));
    T::resetFilpXYZ(t);
    EXPECT_EQ(t->localScale(), Vector3(2, 6, 4));

    T::setRotationY(t, 90);
    // Rotations are compared by the angle between them, with a small tolerance, because the
    // quaternion components carry rounding errors.
    EXPECT_NEAR(Quaternion::Angle(t->rotation(), Quaternion::Euler(0, 90, 0)), 0, 0.01f);
    T::rotateY(t, 90);
    EXPECT_NEAR(Quaternion::Angle(t->rotation(), Quaternion::Euler(0, 180, 0)), 0, 0.01f);

    GameObject* other = GameObject::Create("other");
    other->transform()->SetPosition({5, 5, 5});
    // The old world position (5, 5, 5) is discarded: the last argument becomes the local position,
    // and the parent at x = 10 makes it (10, 1, 0).
    T::ResetParent(other->transform(), parent->transform(), {0, 1, 0});
    EXPECT_EQ(other->transform()->parent(), parent->transform());
    EXPECT_EQ(other->transform()->position(), Vector3(10, 1, 0));
    // Zeroing only the local position would leave t at (10, 0, 0) under its parent, so the world
    // position has to be the one reset.
    T::resetGlobal(t);
    EXPECT_EQ(t->position(), Vector3(0, 0, 0));
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
}

TEST_F(ExtensionTest, ChildListsAndLayersCoverTheTree) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* a1 = GameObject::Create("a1", a->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    a->SetActive(false);

    // Only direct children are listed, inactive ones included. The transform version below starts
    // with the root itself and goes depth first, so a1 comes before b.
    EXPECT_EQ(GameObjectExtension::GetChilds(root), (std::vector<GameObject*>{a, b}));
    std::vector<Transform*> all = T::getChilds(root->transform());
    EXPECT_EQ(all, (std::vector<Transform*>{root->transform(), a->transform(), a1->transform(), b->transform()}));

    GameObjectExtension::SetLayer(root, 8, false);
    EXPECT_EQ(root->layer, 8);
    EXPECT_EQ(a->layer, 0);
    GameObjectExtension::SetLayer(root, 9, true);
    for (Transform* t : all) EXPECT_EQ(t->gameObject()->layer, 9);  // inactive ones too
}

namespace {
class Marker : public Component {};
}  // namespace

TEST_F(ExtensionTest, GetOrAddComponentAddsOnlyOnce) {
    GameObject* go = GameObject::Create("go");
    Marker* first = GameObjectExtension::GetOrAddComponent<Marker>(go);
    EXPECT_EQ(GameObjectExtension::GetOrAddComponent<Marker>(go), first);
    EXPECT_EQ(go->GetComponents<Marker>().size(), 1u);
    EXPECT_EQ(GameObjectExtension::GetOrAddComponent<Marker>(nullptr), nullptr);
    GameObject* child = GameObject::Create("child", go->transform());
    child->AddComponent<Marker>();
    EXPECT_NE(GameObjectExtension::GetComponentInChildByName<Marker>(go, "child"), nullptr);
    // The search does not fall back to the parent: go has a Marker of its own, yet an unmatched
    // name gives null.
    EXPECT_EQ(GameObjectExtension::GetComponentInChildByName<Marker>(go, "nobody"), nullptr);
}
