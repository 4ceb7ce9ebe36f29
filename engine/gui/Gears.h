#pragma once
// Gears: an object's values per page of a controller. When the controller changes page the gear
// applies that page's value; pages without a value of their own get the default, which is the
// value the object had when the gear was made (and which code keeps up to date by setting the
// property while no page of its own is selected).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::gui {

class Controller;
class GObject;

class GearBase {
public:
    explicit GearBase(GObject* owner) : owner_(owner) {}
    virtual ~GearBase() = default;
    Controller* controller() const { return controller_; }
    // Follows `controller` from now on and applies its current page.
    void SetController(Controller* controller);
    // Applies the value of the controller's selected page.
    virtual void Apply() = 0;
    // The owner's property changed in code: remember it for the current page (or the default).
    virtual void UpdateState() = 0;

protected:
    std::string CurrentPage() const;
    GObject* owner_;
    Controller* controller_ = nullptr;
};

// Visible on the listed pages only.
class GearDisplay : public GearBase {
public:
    using GearBase::GearBase;
    std::vector<std::string> pages;
    void Apply() override;
    void UpdateState() override {}
};

class GearXY : public GearBase {
public:
    using GearBase::GearBase;
    std::map<std::string, Vector2> values;
    std::optional<Vector2> defaultValue;
    void Apply() override;
    void UpdateState() override;
};

struct LookValue {
    float alpha = 1, rotation = 0;
    bool grayed = false, touchable = true;
};
class GearLook : public GearBase {
public:
    using GearBase::GearBase;
    std::map<std::string, LookValue> values;
    std::optional<LookValue> defaultValue;
    void Apply() override;
    void UpdateState() override;
};

// Text or icon per page.
class GearString : public GearBase {
public:
    GearString(GObject* owner, bool icon) : GearBase(owner), icon_(icon) {}
    std::map<std::string, std::string> values;
    std::optional<std::string> defaultValue;
    void Apply() override;
    void UpdateState() override;

private:
    bool icon_;
};

}  // namespace engine::gui
