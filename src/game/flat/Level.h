#pragma once
// The flat mode's level controller: owns the 2D field (the balls in play are its children), spawns
// the ball in hand, drops it where the finger lets go, runs the spike tool, and keeps the field in
// the preferences store under "data2d".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

class PropParam;
namespace engine {
struct DragGesture;
}

class Level : public engine::Component {
public:
    enum class OprState { Normal = 0, Zhui = 1 };

    // One ball of the saved field.
    struct Item {
        int64_t value = 0;
        engine::Vector3 pos;
    };
    // The saved field: {"version": …, "data": [{"value": 6, "pos": {"x": …, "y": …, "z": …}}, …]}.
    struct ItemData {
        std::string version;
        std::vector<Item> data;

        std::string ToJson() const;
        // Keeps every valid ball, up to saved_field::MaxBalls; a ball with a value below 1 or a
        // position that is not finite is skipped with a log line, text that is not JSON gives an
        // empty field, and either way the damaged text is kept aside.
        static ItemData FromJson(const std::string& text);
    };

    // Where the flat mode's own resources live: its ball model and effect share their names with
    // the 3D game's.
    static constexpr const char* ResRoot = "Flat/";
    static constexpr const char* PrefsKey = "data2d";
    // The key that takes up the spike tool.
    static constexpr engine::KeyCode ZhuiKey = engine::KeyCode::Z;

    inline static Level* Instance = nullptr;

    engine::Ref<engine::GameObject> curBall;
    engine::Ref<engine::GameObject> ZhuiObj;
    OprState state = OprState::Normal;
    std::vector<int64_t> randomPool{3, 6, 12, 24};
    bool canDrag = false;

    void Load();
    void Save(bool isForce);
    void newBall();
    void onDrag(const engine::DragGesture& dg);
    void onMouseDown(int id, engine::Vector2 mousePos);
    void onMouseUp(int id, engine::Vector2 mousePos);
    void onKeyDown(engine::KeyCode key);
    void Zhui();

    PropParam* GetCurBall() const;
    // The balls in play, in child order.
    std::vector<PropParam*> FieldBalls() const;
    // Places the effect one unit in front of `at` and ends it after 1.2 s.
    static void PlayHitEffect(engine::Vector3 at);

    void LoadFields(engine::Fields& fields) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    PropParam* MakeBall(int64_t value);
    void StrikeWithZhui(engine::Vector2 mousePos);
    bool OverlapsOtherValue(PropParam* ball) const;
    static engine::Vector3 PointerWorldPoint(engine::Vector2 screen);
};
