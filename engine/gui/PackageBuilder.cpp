/*
 * Turns the parsed JSON of a package item into live objects. Create picks the class by item type.
 * For a component, Component sets up controllers, then children, then the links between them, then
 * transitions, and last the button or progress bar part. Child builds one entry by its kind and
 * goes back through Create for a nested component, so depth_, objects_ and exhausted_ span the
 * whole recursion. The object count is not reset, so a builder has one budget for its lifetime.
 */
#include "engine/gui/PackageBuilder.h"

#include <algorithm>

#include "engine/gui/GButton.h"
#include "engine/gui/GGraph.h"
#include "engine/gui/GImage.h"
#include "engine/gui/GList.h"
#include "engine/gui/GLoader.h"
#include "engine/gui/GMovieClip.h"
#include "engine/gui/GProgressBar.h"
#include "engine/gui/GRoot.h"
#include "engine/gui/GTextField.h"
#include "engine/gui/Gears.h"
#include "engine/gui/PackageReader.h"
#include "engine/gui/UIObjectFactory.h"
#include "engine/gui/UIPackage.h"

namespace engine::gui {

namespace {
// Gives a null Json when o is not an object or lacks the key, so callers can test is_array or
// is_object straight away. The null value is static because callers bind the result by reference;
// a found member lives only as long as o.
const Json& Member(const Json& o, const char* key) {
    static const Json none;
    if (!o.is_object()) return none;
    auto it = o.find(key);
    return it == o.end() ? none : *it;
}

// A reference with the url prefix goes through the lookup across packages; a bare one is looked up
// in pkg, the package being built. Callers must check for null.
PackageItem* ResolveItem(UIPackage& pkg, const std::string& ref) {
    return ref.starts_with(UIPackage::UrlPrefix) ? UIPackage::GetItemByURL(ref) : pkg.GetItem(ref);
}

std::shared_ptr<GMovieClip> MakeClip(const PackageItem& item) {
    auto clip = std::make_shared<GMovieClip>();
    clip->frames = item.frames;
    clip->interval = item.interval;
    // The clip takes its size from the first frame. With no frames, or a null first frame, it
    // keeps the size it was constructed with.
    if (!item.frames.empty() && item.frames[0]) clip->SetSize(item.frames[0]->rect.width, item.frames[0]->rect.height);
    return clip;
}
}  // namespace

std::shared_ptr<GObject> PackageBuilder::Create(const PackageItem& item) {
    // Carries the file and element name that begin each logged problem. An item without an owner
    // is logged under "UI".
    PackageReader where(item.owner ? item.owner->file() : std::string("UI"), item.name);
    std::shared_ptr<GObject> object;
    switch (item.type) {
        case PackageItemType::Image: {
            auto image = std::make_shared<GImage>();
            image->SetSprite(item.sprite);
            if (item.sprite) image->SetSize(item.sprite->rect.width, item.sprite->rect.height);
            object = image;
            break;
        }
        case PackageItemType::MovieClip: object = MakeClip(item); break;
        case PackageItemType::Component: object = Component(item, where); break;
        case PackageItemType::Sound: where.Problem("a sound is not an object"); return nullptr;
    }
    if (object) {
        // Set for items placed on their own. For a nested component, Component later replaces this
        // name with the child's name in its parent, while resourceURL still tells which item it
        // came from.
        object->name = item.name;
        object->resourceURL = item.url();
    }
    return object;
}

std::shared_ptr<GComponent> PackageBuilder::Component(const PackageItem& item, const PackageReader& where) {
    if (!item.component || !item.component->is_object() || !item.owner) return nullptr;
    // depth_ is the number of components whose children are being built right now. The outermost
    // one arrives with 0 and the twelfth level with 11, so both pass; the thirteenth arrives with
    // 12 and is refused. This also ends the recursion when a component contains itself, directly
    // or through others.
    if (depth_ >= MaxDepth) {
        where.Problem("components nest deeper than " + std::to_string(MaxDepth) + " levels; left empty");
        return nullptr;
    }
    const Json& desc = *item.component;
    UIPackage& pkg = *item.owner;
    const int kind = where.Choice(desc, "extends", {"component", "button", "progressBar"}, 0);
    std::shared_ptr<GComponent> com;
    if (kind == 1) com = std::make_shared<GButton>();
    else if (kind == 2) com = std::make_shared<GProgressBar>();
    else com = std::make_shared<GComponent>();
    Vector2 size = where.Pair(desc, "size", {0, 0});
    com->SetSize(size.x, size.y);
    // Buttons are opaque unless the description says otherwise; other components are not.
    com->opaque = where.Flag(desc, "opaque", kind == 1);
    com->clipChildren = where.Flag(desc, "clip", false);

    if (const Json& ctrls = Member(desc, "controllers"); ctrls.is_array()) {
        for (const Json& c : ctrls) {
            std::string name = where.Text(c, "name");
            std::vector<std::string> pages;
            if (const Json& p = Member(c, "pages"); p.is_array())
                for (const Json& page : p)
                    if (page.is_string()) pages.push_back(page.get<std::string>());
            // The page check also protects the range below: without pages, the highest index
            // allowed for "selected" would be -1. Page entries that are not strings have been
            // skipped by now, so a list made up only of those counts as empty.
            if (name.empty() || pages.empty()) {
                where.Problem("a controller needs a name and pages; left out");
                continue;
            }
            Controller* ctrl = com->AddController(name, std::move(pages));
            // With three pages, 0 to 2 are accepted; a 3 is logged and becomes 0.
            ctrl->SetSelectedIndexSilently(where.Integer(c, "selected", 0, 0, ctrl->pageCount() - 1));
        }
    }

    ++depth_;
    // Pairs each child with its description for the linking pass after this loop. The raw pointers
    // hold because com keeps the children, and the descriptions belong to the item's JSON, which
    // is not changed here.
    std::vector<std::pair<GObject*, const Json*>> built;
    if (const Json& children = Member(desc, "children"); children.is_array()) {
        for (const Json& c : children) {
            // A nested component may have used up the shared budget, so the loops of all enclosing
            // components stop here too.
            if (exhausted_) break;
            std::string name = c.is_object() ? where.Text(c, "name") : std::string();
            PackageReader at = where.Child(name.empty() ? "?" : name);
            if (!c.is_object()) {
                at.Problem("a child is not an object; left out");
                continue;
            }
            if (auto child = Child(pkg, c, at)) {
                child->name = name;
                built.emplace_back(com->AddChild(child), &c);
            }
        }
    }
    --depth_;
    // Gears and relations name siblings and controllers: all of them exist now.
    for (auto& [child, c] : built) Links(*com, *child, *c, where.Child(child->name));
    if (const Json& list = Member(desc, "transitions"); list.is_array()) Transitions(*com, list, where);

    // Comes after children and controllers, so ConstructExtension finds the component complete.
    if (auto* button = com->As<GButton>()) {
        // Choice returns the position of the name, which is cast straight to the enum. The names
        // must therefore stay in the order of the enum's values, here and at the other casts from
        // Choice.
        button->mode = static_cast<ButtonMode>(where.Choice(desc, "mode", {"common", "check", "radio"}, 0));
        button->sound = where.Text(desc, "sound");
        button->soundVolumeScale = where.Number(desc, "soundVolumeScale", 1);
        button->ConstructExtension();
    } else if (auto* bar = com->As<GProgressBar>()) {
        bar->titleType = static_cast<ProgressTitleType>(
            where.Choice(desc, "titleType", {"percent", "valueAndMax", "value", "max"}, 0));
        bar->SetMin(where.Number(desc, "min", 0));
        bar->SetMax(where.Number(desc, "max", 100));
        bar->ConstructExtension();
        // The value is set last, when the range is known and ConstructExtension has run.
        bar->SetValue(where.Number(desc, "value", 50));
    }
    return com;
}

// Applies the properties shared by all kinds. Except for the size, a missing key writes the
// default given here over whatever the object had, so a nested component's own alpha or visibility
// does not survive.
void PackageBuilder::Common(GObject& o, const Json& d, const PackageReader& w) {
    Vector2 xy = w.Pair(d, "xy", {0, 0});
    o.SetXY(xy.x, xy.y);
    // Falls back to the size the object already has, which is why Child calls this after the part
    // for each kind. An image from a 64 by 32 sprite without "size" stays 64 by 32, and a nested
    // component keeps its own size.
    Vector2 size = w.Pair(d, "size", o.size());
    o.SetSize(size.x, size.y);
    Vector2 scale = w.Pair(d, "scale", {1, 1});
    o.SetScale(scale.x, scale.y);
    o.SetRotation(w.Number(d, "rotation", 0));
    Vector2 pivot = w.Pair(d, "pivot", {0, 0});
    o.SetPivot(pivot.x, pivot.y, w.Flag(d, "anchor", false));
    o.SetAlpha(w.Number(d, "alpha", 1));
    o.SetVisible(w.Flag(d, "visible", true));
    o.SetTouchable(w.Flag(d, "touchable", true));
    o.SetGrayed(w.Flag(d, "grayed", false));
    o.SetSortingOrder(w.Integer(d, "sortingOrder", 0, 0, 1000000));
    o.data = w.Text(d, "data");
}

std::shared_ptr<GObject> PackageBuilder::Child(UIPackage& pkg, const Json& d, const PackageReader& w) {
    // Counts before looking at the kind, so entries that turn out to be invalid use up budget as
    // well. The 20000th object is still built; the next one sets exhausted_, and testing that flag
    // first keeps the message from being logged again.
    if (++objects_ > MaxObjects) {
        if (!exhausted_)
            w.Problem("more than " + std::to_string(MaxObjects) + " objects in one component; the rest is left out");
        exhausted_ = true;
        return nullptr;
    }
    const std::string kind = w.Text(d, "kind");
    std::shared_ptr<GObject> object;
    if (kind == "image") {
        auto image = std::make_shared<GImage>();
        std::string src = w.Text(d, "src");
        PackageItem* item = ResolveItem(pkg, src);
        if (item && item->type == PackageItemType::Image && item->sprite) {
            image->SetSprite(item->sprite);
            image->SetSize(item->sprite->rect.width, item->sprite->rect.height);
        } else {
            // The empty image is still added, so relations, gears and transitions that use its
            // name keep working.
            w.Problem("picture '" + src + "' is not in the atlas; the image stays empty");
        }
        image->color = w.Colour(d, "color", Color::white());
        int flip = w.Choice(d, "flip", {"none", "h", "v", "both"}, 0);
        // "h" is 1, "v" is 2 and "both" is 3, so 3 has to satisfy both tests.
        image->flipX = flip == 1 || flip == 3;
        image->flipY = flip == 2 || flip == 3;
        image->fillMethod =
            static_cast<FillMethod>(w.Choice(d, "fillMethod", {"none", "horizontal", "vertical", "radial"}, 0));
        image->fillAmount = w.Number(d, "fillAmount", 1);
        object = image;
    } else if (kind == "text") {
        auto text = std::make_shared<GTextField>();
        TextFormat f;
        f.font = w.Text(d, "font");
        // Two limits work together here. A size of 2000 is quietly clamped to 1000, while 2000000
        // is already refused by Number, logged and replaced by 40.
        f.size = std::clamp(w.Number(d, "fontSize", 40), 1.0f, 1000.0f);
        f.color = w.Colour(d, "color", Color::black());
        f.outlineColor = w.Colour(d, "outlineColor", Color::black());
        f.outline = std::clamp(w.Number(d, "outline", 0), 0.0f, 50.0f);
        f.align = static_cast<AlignType>(w.Choice(d, "align", {"left", "center", "right"}, 0));
        f.verticalAlign = static_cast<VertAlignType>(w.Choice(d, "valign", {"top", "middle", "bottom"}, 0));
        text->SetTextFormat(f);
        text->SetAutoSize(static_cast<AutoSizeType>(w.Choice(d, "autoSize", {"none", "both", "height", "shrink"}, 0)));
        text->SetText(w.Text(d, "text"));
        object = text;
    } else if (kind == "graph") {
        auto graph = std::make_shared<GGraph>();
        // Common reads the same key later, but the shape has to be drawn with its size now.
        Vector2 size = w.Pair(d, "size", {0, 0});
        int shape = w.Choice(d, "shape", {"none", "rect", "roundRect", "ellipse"}, 0);
        Color fill = w.Colour(d, "fillColor", Color::white()), line = w.Colour(d, "lineColor", Color::black());
        float lineSize = std::clamp(w.Number(d, "lineSize", 0), 0.0f, 1000.0f);
        if (shape == 1) graph->DrawRect(size.x, size.y, lineSize, line, fill);
        else if (shape == 2) graph->DrawRoundRect(size.x, size.y, w.Number(d, "radius", 8), fill, lineSize, line);
        else if (shape == 3) graph->DrawEllipse(size.x, size.y, fill);
        else graph->SetSize(size.x, size.y);
        object = graph;
    } else if (kind == "loader") {
        // The factory decides which loader class is made, unlike the other kinds, which are
        // constructed directly.
        auto loader = UIObjectFactory::NewLoader();
        Vector2 size = w.Pair(d, "size", {0, 0});
        loader->SetSize(size.x, size.y);
        loader->SetFill(static_cast<FillType>(w.Choice(
            d, "fill", {"none", "scale", "scaleMatchHeight", "scaleMatchWidth", "scaleFree", "scaleNoBorder"}, 0)));
        loader->align = static_cast<AlignType>(w.Choice(d, "align", {"left", "center", "right"}, 0));
        loader->verticalAlign = static_cast<VertAlignType>(w.Choice(d, "valign", {"top", "middle", "bottom"}, 0));
        loader->SetColor(w.Colour(d, "color", Color::white()));
        loader->SetFillMethod(
            static_cast<FillMethod>(w.Choice(d, "fillMethod", {"none", "horizontal", "vertical", "radial"}, 0)));
        loader->SetFillAmount(w.Number(d, "fillAmount", 1));
        std::string url = w.Text(d, "url");
        // Only urls into packages can be checked here. A bad one is logged with the child's name
        // and still passed to the loader; other urls go to it unchecked.
        if (!url.empty() && url.starts_with(UIPackage::UrlPrefix) && !UIPackage::GetItemByURL(url))
            w.Problem("loader url '" + url + "' names no package item");
        loader->SetURL(url);
        loader->SetAutoSize(w.Flag(d, "autoSize", false));
        object = loader;
    } else if (kind == "movieclip") {
        std::string src = w.Text(d, "src");
        PackageItem* item = ResolveItem(pkg, src);
        if (item && item->type == PackageItemType::MovieClip) {
            auto clip = MakeClip(*item);
            clip->playing = w.Flag(d, "playing", true);
            clip->SetFrame(w.Integer(d, "frame", 0, 0, 100000));
            clip->color = w.Colour(d, "color", Color::white());
            object = clip;
        } else {
            w.Problem("movie clip '" + src + "' is not in the package; the clip stays empty");
            // An empty clip keeps the child's name and place, as with a missing picture. The
            // clip's own settings, such as "playing" and "color", are not read in this case.
            object = std::make_shared<GMovieClip>();
        }
    } else if (kind == "component") {
        std::string type = w.Text(d, "type");
        PackageItem* item = ResolveItem(pkg, type);
        if (!item || item->type != PackageItemType::Component) {
            w.Problem("component type '" + type + "' does not exist; left out");
            return nullptr;
        }
        // Uses this same builder, so depth and object count carry on into the nested component.
        object = Create(*item);
        if (!object) return nullptr;
        if (auto* button = object->As<GButton>()) {
            // Title and icon are replaced only when the key is present, so the texts defined
            // inside the button's own component stay otherwise. The selected state is always
            // written, and a missing key clears it.
            if (d.contains("title")) button->SetTitle(w.Text(d, "title"));
            if (d.contains("icon")) button->SetIcon(w.Text(d, "icon"));
            button->SetSelected(w.Flag(d, "selected", false));
        } else if (auto* bar = object->As<GProgressBar>()) {
            // Missing keys keep the values the bar got from its own component. The maximum goes
            // first, so the value is set against the new range.
            bar->SetMax(w.Number(d, "max", static_cast<float>(bar->max())));
            bar->SetValue(w.Number(d, "value", static_cast<float>(bar->value())));
        }
    } else if (kind == "list") {
        auto list = std::make_shared<GList>();
        // Read here as well as in Common because LayoutItems below needs the list's size.
        Vector2 size = w.Pair(d, "size", {0, 0});
        list->SetSize(size.x, size.y);
        list->defaultItem = w.Text(d, "defaultItem");
        list->layout =
            static_cast<ListLayoutType>(w.Choice(d, "layout", {"column", "row", "flowHorizontal", "flowVertical"}, 0));
        list->lineGap = w.Integer(d, "lineGap", 0, -10000, 10000);
        list->columnGap = w.Integer(d, "columnGap", 0, -10000, 10000);
        list->lineItemCount = w.Integer(d, "lineItemCount", 0, 0, 1000);
        int items = w.Integer(d, "items", 0, 0, 1000);
        // The default item must be a full url, as a bare id is not looked up in pkg here. It is
        // checked only when items are wanted, so a list that starts empty may leave it out.
        if (items > 0 && !UIPackage::GetItemByURL(list->defaultItem))
            w.Problem("list default item '" + list->defaultItem + "' does not exist; the list starts empty");
        else
            for (int i = 0; i < items && !exhausted_; ++i) list->AddItemFromPool();
        list->LayoutItems();
        object = list;
    } else {
        w.Problem("unknown kind '" + kind + "'; left out");
        return nullptr;
    }
    // Reached only with an object in hand: the kinds that cannot give one have returned null
    // above.
    Common(*object, d, w);
    return object;
}

void PackageBuilder::Links(GComponent& com, GObject& child, const Json& d, const PackageReader& w) {
    if (const Json& rels = Member(d, "relations"); rels.is_array()) {
        for (const Json& r : rels) {
            if (!r.is_object()) continue;
            std::string target = w.Text(r, "target");
            // No target means the parent component and "#root" means the UI root, so a sibling
            // with that name cannot be reached. Other names are looked up among the children of
            // com.
            GObject* t = target.empty()      ? static_cast<GObject*>(&com)
                         : target == "#root" ? static_cast<GObject*>(GRoot::inst())
                                             : com.GetChild(target);
            // A relation of a child to itself is dropped in the same way as one to an unknown
            // name.
            if (!t || t == &child) {
                w.Problem("relation target '" + target + "' does not exist; dropped");
                continue;
            }
            if (const Json& types = Member(r, "types"); types.is_array())
                for (const Json& type : types) {
                    // Choice reads by key from an object, so the bare array entry is wrapped in
                    // one. An unknown type is logged by Choice and gives -1, which drops that
                    // entry but keeps the others in the list.
                    Json one = {{"type", type}};
                    int k = w.Choice(one, "type",
                                     {"width", "height", "size", "left-left", "right-right", "top-top", "bottom-bottom",
                                      "center-center", "middle-middle"},
                                     -1);
                    if (k >= 0) child.AddRelation(t, static_cast<RelationType>(k));
                }
        }
    }
    if (auto* button = child.As<GButton>(); button && d.contains("relatedController")) {
        std::string name = w.Text(d, "relatedController");
        if (Controller* c = com.GetController(name)) button->SetRelatedController(c, w.Text(d, "relatedPage"));
        else w.Problem("related controller '" + name + "' does not exist; dropped");
    }
    const Json& gears = Member(d, "gears");
    if (!gears.is_object()) return;
    // Finds the controller before GetGear is called, so a gear with an unknown controller leaves
    // the child untouched.
    auto controllerOf = [&](const Json& g, const char* gear) -> Controller* {
        std::string name = w.Text(g, "controller");
        Controller* c = com.GetController(name);
        if (!c)
            w.Problem(std::string("gear '") + gear + "' names controller '" + name +
                      "', which does not exist; dropped");
        return c;
    };
    if (const Json& g = Member(gears, "display"); g.is_object()) {
        if (Controller* c = controllerOf(g, "display")) {
            // The cast is unchecked: the GearType asked for must match the class it is cast to.
            // The same goes for the gears below.
            auto& gear = static_cast<GearDisplay&>(child.GetGear(GearType::Display));
            if (const Json& pages = Member(g, "pages"); pages.is_array())
                for (const Json& p : pages)
                    if (p.is_string()) gear.pages.push_back(p.get<std::string>());
            // The controller is attached last, when the gear's pages are complete. The other gears
            // likewise fill their values and default first.
            gear.SetController(c);
        }
    }
    if (const Json& g = Member(gears, "xy"); g.is_object()) {
        if (Controller* c = controllerOf(g, "xy")) {
            auto& gear = static_cast<GearXY&>(child.GetGear(GearType::XY));
            // A page with a bad pair still gets an entry, holding the child's own position. For a
            // child at 10, 20, a text in place of the pair is logged and stored as 10, 20.
            if (const Json& values = Member(g, "values"); values.is_object())
                for (auto& [page, v] : values.items()) gear.values[page] = w.Pair(values, page.c_str(), child.xy());
            gear.defaultValue = child.xy();
            gear.SetController(c);
        }
    }
    if (const Json& g = Member(gears, "look"); g.is_object()) {
        if (Controller* c = controllerOf(g, "look")) {
            auto& gear = static_cast<GearLook&>(child.GetGear(GearType::Look));
            // The child's look as Common left it, used for each key a page leaves out. With alpha
            // 1, rotation 0, not grayed and touchable, a page that gives only alpha 0.5 is stored
            // as 0.5, 0, false, true.
            LookValue now{child.alpha(), child.rotation(), child.grayed(), child.touchable()};
            if (const Json& values = Member(g, "values"); values.is_object())
                for (auto& [page, v] : values.items()) {
                    if (!v.is_object()) continue;
                    gear.values[page] = {w.Number(v, "alpha", now.alpha), w.Number(v, "rotation", now.rotation),
                                         w.Flag(v, "grayed", now.grayed), w.Flag(v, "touchable", now.touchable)};
                }
            gear.defaultValue = now;
            gear.SetController(c);
        }
    }
    // Text and icon share one gear class and differ only in the key and in the property that
    // supplies the default. Page values that are not strings are skipped without a message.
    for (auto [key, type] : {std::pair{"text", GearType::Text}, std::pair{"icon", GearType::Icon}}) {
        const Json& g = Member(gears, key);
        if (!g.is_object()) continue;
        if (Controller* c = controllerOf(g, key)) {
            auto& gear = static_cast<GearString&>(child.GetGear(type));
            if (const Json& values = Member(g, "values"); values.is_object())
                for (auto& [page, v] : values.items())
                    if (v.is_string()) gear.values[page] = v.get<std::string>();
            gear.defaultValue = type == GearType::Text ? child.text() : child.icon();
            gear.SetController(c);
        }
    }
}

void PackageBuilder::Transitions(GComponent& com, const Json& list, const PackageReader& where) {
    for (const Json& t : list) {
        if (!t.is_object()) continue;
        std::string name = where.Text(t, "name");
        if (name.empty()) {
            where.Problem("a transition without a name; left out");
            continue;
        }
        PackageReader w = where.Child(name);
        // Added before its items are read, so a transition whose items are missing or all dropped
        // can still be found by name.
        Transition* tr = com.AddTransition(name);
        tr->playTimes = w.Integer(t, "playTimes", 1, -1, 100000);
        tr->autoPlay = w.Flag(t, "autoPlay", false);
        const Json& items = Member(t, "items");
        if (!items.is_array()) continue;
        for (const Json& i : items) {
            if (!i.is_object()) continue;
            TransitionItem item;
            item.time = std::max(0.0f, w.Number(i, "time", 0));
            item.targetName = w.Text(i, "target");
            // Needs the children in place, which is why Component calls this after its child loop.
            // An empty target is let through.
            if (!item.targetName.empty() && !com.GetChild(item.targetName)) {
                w.Problem("target '" + item.targetName + "' does not exist; item dropped");
                continue;
            }
            int type = w.Choice(i, "type", {"xy", "scale", "rotation", "alpha", "visible", "sound"}, -1);
            // An unknown type has been logged by Choice; a missing one is dropped without a
            // message.
            if (type < 0) continue;
            item.action = static_cast<TransitionAction>(type);
            item.duration = std::max(0.0f, w.Number(i, "duration", 0));
            item.ease = w.EaseOf(i, "ease", Ease::OutQuad);
            // Fits each kind of value into a Vector2. Position and scale use both parts;
            // visibility becomes 1 or 0 in x, and rotation and alpha also go in x. So a rotation
            // of 90 is stored as 90, 0 and a "visible" of true as 1, 0.
            auto value = [&](const char* key, Vector2 fallback) {
                if (item.action == TransitionAction::XY || item.action == TransitionAction::Scale)
                    return w.Pair(i, key, fallback);
                if (item.action == TransitionAction::Visible)
                    return Vector2{w.Flag(i, key, fallback.x != 0) ? 1.0f : 0.0f, 0};
                return Vector2{w.Number(i, key, fallback.x), 0};
            };
            if (item.action == TransitionAction::Sound) {
                item.sound = w.Text(i, "sound");
                item.volume = std::clamp(w.Number(i, "volume", 1), 0.0f, 1.0f);
            } else {
                // hasFrom records whether a start was given, since from itself is then 0, 0 and
                // could pass for a real one.
                item.hasFrom = i.contains("from");
                item.from = value("from", {});
                // "value" wins over "to" when both are present. With neither, the end equals the
                // start: from 0, 10 alone gives to 0, 10.
                item.to = value(i.contains("value") ? "value" : "to", item.from);
            }
            tr->items.push_back(std::move(item));
        }
    }
}

}  // namespace engine::gui
