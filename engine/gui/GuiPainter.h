#pragma once
// Engine side of drawing the interface: objects hand their quads to the painter in drawing order;
// the painter puts each into the batch of its texture when nothing drawn in between overlaps it,
// so a screen of images and texts comes down to a few draw calls whatever the order of its tree.
// Positions are stage pixels, y down.
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/Geometry.h"
#include "engine/render/DrawList.h"

namespace engine {
class Camera;
class Mesh;
class Texture;
class GameObject;
}  // namespace engine

namespace engine::gui {

class TextPage;
struct TextFormat;

// The colour an object draws with: its alpha, dimmed when greyed.
Color Tint(Color c, float alpha, bool grayed);

struct GuiVertex {
    Vector2 position;
    Vector2 uv;  // texture coordinates, v up
    Color color;
};

class GuiPainter {
public:
    GuiPainter(TextPage& text, float contentScale, std::vector<std::shared_ptr<Mesh>>& meshPool);

    float contentScale() const { return contentScale_; }
    // `local` under `m`, showing `pixels` of the texture (picture pixels, y down).
    void Image(const std::shared_ptr<const Texture>& texture, const Affine& m, Rect local, Rect pixels, Color color);
    // A filled rectangle.
    void Solid(const Affine& m, Rect local, Color color);
    // Triangles already in stage pixels, three vertices each.
    void Triangles(const std::shared_ptr<const Texture>& texture, const std::vector<GuiVertex>& vertices);
    // The same, filled with their vertex colours.
    void SolidTriangles(std::vector<GuiVertex> vertices);
    // A text laid out in `box` (local units under `m`).
    void Text(const Affine& m, Rect box, const std::string& text, const TextFormat& format, float scale, Color tint);
    // A hosted scene object, drawn with its own projection at this point of the order.
    void Hosted(GameObject* object, const Affine& m);

    void PushClip(const Affine& m, Rect local);
    void PopClip();

    // The lists to draw, in order. Hosted objects are collected as `hostCamera` sees them (a
    // camera in their space looking into the screen).
    std::vector<DrawList> Finish(int screenWidth, int screenHeight, const Camera* hostCamera);
    int drawCalls() const;
    bool hasHosted() const;

private:
    struct Batch {
        std::shared_ptr<const Texture> texture;
        std::vector<GuiVertex> vertices;
        std::vector<Rect> areas;
        Rect bounds;
        GameObject* hosted = nullptr;
        Affine hostedMatrix;
    };
    void Add(const std::shared_ptr<const Texture>& texture, const GuiVertex* v, size_t count, Rect area);
    bool Clip(GuiVertex* quad) const;
    TextPage& text_;
    float contentScale_;
    std::vector<std::shared_ptr<Mesh>>& meshPool_;
    std::vector<Batch> batches_;
    std::vector<Rect> clips_;
};

}  // namespace engine::gui
