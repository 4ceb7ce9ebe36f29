#pragma once
// A loader: shows the package item its url names ("ui://Package/item": a picture, a movie
// clip or a component), fitted into its box. A url that names no package item is an external
// load: the base loads nothing; a subclass (UIObjectFactory::SetLoaderExtension) may override
// LoadExternal and hand a texture back with OnExternalLoadSuccess.
#include <memory>
#include <string>

#include "engine/gui/GImage.h"
#include "engine/gui/GObject.h"

namespace engine {
class Texture;
}

namespace engine::gui {

enum class FillType { None, Scale, ScaleMatchHeight, ScaleMatchWidth, ScaleFree, ScaleNoBorder };

class GLoader : public GObject {
public:
    ~GLoader() override;

    std::string url() const { return url_; }
    void SetURL(const std::string& url);
    std::string icon() const override { return url_; }
    void SetIcon(const std::string& url) override { SetURL(url); }

    FillType fill() const { return fill_; }
    void SetFill(FillType fill);
    AlignType align = AlignType::Left;
    VertAlignType verticalAlign = VertAlignType::Top;
    // Takes the content's own size.
    bool autoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    Color color() const { return image_.color; }
    void SetColor(Color c) { image_.color = c; }
    FillMethod fillMethod() const { return image_.fillMethod; }
    void SetFillMethod(FillMethod m) { image_.fillMethod = m; }
    float fillAmount() const { return image_.fillAmount; }
    void SetFillAmount(float amount) { image_.fillAmount = amount; }

    // A component content (null when showing a picture or nothing).
    GComponent* component() const;
    GMovieClip* movieClip() const;
    const std::shared_ptr<const Texture>& externalTexture() const { return external_; }

    void Dispose() override;
    void Draw(GuiPainter& painter, const Affine& toGlobal, float alpha, bool grayed) override;
    void Advance(float dt) override;

protected:
    virtual void LoadExternal() {}
    virtual void FreeExternal(const std::shared_ptr<const Texture>& texture) {}
    // From LoadExternal (now or later): the picture for the current url.
    void OnExternalLoadSuccess(std::shared_ptr<const Texture> texture);
    void OnExternalLoadFailed();
    void OnSizeChanged() override { Layout(); }

private:
    void Load();
    void Clear();
    void Layout();
    Vector2 ContentSize() const;
    std::string url_;
    FillType fill_ = FillType::None;
    bool autoSize_ = false;
    GImage image_;                      // the picture, drawn in the loader's box
    std::shared_ptr<GObject> content_;  // a component or movie clip
    std::shared_ptr<const Texture> external_;
    Rect contentRect_;
};

}  // namespace engine::gui
