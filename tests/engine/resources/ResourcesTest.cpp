/*
 * Checks how content files become live objects, from single templates to whole scenes, and how
 * failures are reported. The tests write their own files, load them through Resources or
 * SceneManager, and then look at the resulting objects, the cache or the log. A small component
 * registered in the set-up stands for game code: its fields are filled from the JSON, and it
 * records what it could see when it awoke.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class Spinner : public Component {
public:
    float speed = 1;
    Vector3 axis{0, 1, 0};
    std::string label;
    Ref<GameObject> target;
    bool awokeWithTarget = false;
    // Each call ties a JSON key to a member. A value of the wrong type leaves the member's
    // default, which is why a speed of "fast" ends up as 1 in a test below.
    void LoadFields(Fields& f) override {
        f("speed", speed);
        f("axis", axis);
        f("label", label);
        f("target", target);
    }
    // Notes whether the reference was already resolved at this moment; checking the target after
    // Instantiate could not show that.
    void Awake() override { awokeWithTarget = static_cast<bool>(target); }
};

class ResourcesTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // Needed before any template that names "Spinner" is instantiated, since an unknown type
        // makes the whole instantiation fail.
        ComponentRegistry::Add<Spinner>("Spinner");
    }
};

// "target" holds the name of the child, which has to become a reference to that child within the
// same copy.
const char* kBall = R"({"name":"Ball","position":[1,2,0],"components":[
  {"type":"Spinner","speed":3.5,"axis":[0,0,1],"label":"x","target":"model"}],
  "children":[{"name":"model","scale":[2,2,2]}]})";

}  // namespace

TEST_F(ResourcesTest, InstantiatesATreeWithItsOwnComponentsAndFields) {
    Write("Model/Ball.json", kBall);
    auto prefab = Resources::LoadPrefab("Model/Ball");
    ASSERT_TRUE(prefab);
    GameObject* a = Instantiate(*prefab);
    // The position given here replaces the template's [1,2,0].
    GameObject* b = Instantiate(*prefab, Vector3{5, 0, 0}, Quaternion::identity());
    ASSERT_TRUE(a && b);
    auto* sa = a->GetComponent<Spinner>();
    auto* sb = b->GetComponent<Spinner>();
    ASSERT_TRUE(sa && sb);
    EXPECT_NE(sa, sb);
    EXPECT_FLOAT_EQ(sa->speed, 3.5f);
    EXPECT_EQ(sa->axis, (Vector3{0, 0, 1}));
    EXPECT_EQ(sa->target.get(), a->transform()->Find("model")->gameObject());
    EXPECT_TRUE(sa->awokeWithTarget);  // fields are in place before Awake
    EXPECT_EQ(a->transform()->position(), (Vector3{1, 2, 0}));
    EXPECT_EQ(b->transform()->position(), (Vector3{5, 0, 0}));
    // Changing one copy must leave the other, and so the loaded values, alone.
    sa->speed = 9;
    EXPECT_FLOAT_EQ(sb->speed, 3.5f);
}

TEST_F(ResourcesTest, BadTemplatesAndPathsLogAndReturnNone) {
    Write("Model/Broken.json", "{\"name\": ");
    Write("Model/Unknown.json", R"({"name":"U","components":[{"type":"NoSuchThing"}]})");
    Write("Model/Typo.json", R"({"name":"T","components":[{"type":"Spinner","sped":2,"speed":"fast"}]})");
    Write("secret.json", "{}");
    EXPECT_FALSE(Resources::LoadPrefab("Model/Broken"));
    EXPECT_TRUE(Log::Contains("Broken.json does not parse"));

    auto unknown = Resources::LoadPrefab("Model/Unknown");
    ASSERT_TRUE(unknown);
    // An unknown type does not stop the load; it shows up on instantiation, which returns null and
    // leaves no half-built object in the world.
    EXPECT_EQ(Instantiate(*unknown), nullptr);
    EXPECT_TRUE(Log::Contains("unknown component type 'NoSuchThing'"));
    EXPECT_EQ(World::ObjectCount(), 0u);

    auto typo = Resources::LoadPrefab("Model/Typo");
    GameObject* t = Instantiate(*typo);
    ASSERT_TRUE(t);
    // Mistakes in single fields are milder: they are logged and the object is still built.
    EXPECT_FLOAT_EQ(t->GetComponent<Spinner>()->speed, 1.0f);
    EXPECT_TRUE(Log::Contains("has no field 'sped'"));
    EXPECT_TRUE(Log::Contains("field 'speed' should be a number"));

    // Names that are not text name nothing: the object is built as "GameObject".
    Write("Model/OddNames.json", R"({"name":7,"children":[{"name":[1]},{"name":null,"children":[{"name":{}}]}]})");
    auto odd = Resources::LoadPrefab("Model/OddNames");
    ASSERT_TRUE(odd);
    GameObject* o = Instantiate(*odd);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->name, "GameObject");
    // Only direct children count, so the nameless grandchild is not among the two.
    EXPECT_EQ(o->transform()->childCount(), 2);

    for (const char* bad : {"../secret", "Model/../../secret", "/etc/passwd", ""}) {
        // Clearing the log makes sure that the message found is about this path and not an earlier
        // one.
        Log::ClearRecent();
        EXPECT_FALSE(Resources::LoadText(bad)) << bad;
        EXPECT_TRUE(Log::Contains("refused the path")) << bad;
    }
}

TEST_F(ResourcesTest, UnloadReleasesOnlyWhatNothingHolds) {
    Write("Data/a.bytes", "abc");
    Write("Data/b.bytes", "def");
    auto held = Resources::LoadText("Data/a");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->text(), "abc");
    // The returned handle is dropped at the end of this statement, so "b" stays only in the cache
    // and is the one asset unloaded, while held keeps "a".
    ASSERT_TRUE(Resources::LoadText("Data/b"));
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);
    EXPECT_EQ(Resources::CachedCount(), 1u);
}

TEST_F(ResourcesTest, SceneLoadKeepsSurvivorsAndReplacesTheRest) {
    Write("Scenes/Play.json", R"({"name":"Play","objects":[{"name":"Level"},{"name":"Camera"}]})");
    GameObject* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    GameObject::Create("old");
    ASSERT_TRUE(SceneManager::LoadScene("Play"));
    EXPECT_TRUE(GameObject::Find("keeper"));
    EXPECT_FALSE(GameObject::Find("old"));
    EXPECT_TRUE(GameObject::Find("Level"));
    // A load that fails must leave the current scene standing, so Level is looked up once more.
    EXPECT_FALSE(SceneManager::LoadScene("Missing"));
    EXPECT_TRUE(GameObject::Find("Level"));
}

TEST_F(ResourcesTest, NestedTemplatesResolveTheirOwnPathsAndTakeTheNodesPose) {
    Write("Model/Ball.json", kBall);
    Write("Model/Rack.json", R"({"name":"Rack","children":[
      {"prefab":"Model/Ball","name":"left","position":[-1,0,0]},
      {"prefab":"Model/Ball","name":"right","position":[1,0,0],"active":false}]})");
    Write("Model/Loop.json", R"({"name":"Loop","children":[{"prefab":"Model/Loop"}]})");
    GameObject* rack = Instantiate(*Resources::LoadPrefab("Model/Rack"));
    ASSERT_TRUE(rack);
    Transform* left = rack->transform()->Find("left");
    Transform* right = rack->transform()->Find("right");
    ASSERT_TRUE(left && right);
    // The node's position replaces the [1,2,0] of the ball's template; adding the two would give
    // (0,2,0).
    EXPECT_EQ(left->position(), (Vector3{-1, 0, 0}));
    EXPECT_FALSE(right->gameObject()->activeSelf());
    // Both balls in the rack have a child called "model", and the reference must find the one in
    // its own ball.
    EXPECT_EQ(left->gameObject()->GetComponent<Spinner>()->target.get(), left->Find("model")->gameObject());

    // The template contains itself, so only the limit on depth ends the nesting, and the result is
    // null.
    EXPECT_EQ(Instantiate(*Resources::LoadPrefab("Model/Loop")), nullptr);
    EXPECT_TRUE(Log::Contains("nest too deep"));
}
