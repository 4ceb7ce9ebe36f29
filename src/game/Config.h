#pragma once
// The look of the balls and a few global switches, set on the play scene: the colour of each ball
// value, the size of a ball by its size class, the number textures printed on the balls, merge timing,
// lock-ball gaps, the charge parameters and the advertising switch.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/TextureAtlas.h"

class Config : public engine::Component {
public:
    struct ColorPair {
        int value = 0;
        engine::Color color;
        engine::Color emissionColor;
    };
    struct TexturePair {
        int value = 0;
        std::shared_ptr<engine::Texture2D> texture;
    };
    struct stages {
        float chargeTime = 0;  // seconds of holding
        float power = 0;       // impulse strength
    };
    struct ChargeProp {
        std::vector<stages> chargeParams = std::vector<stages>(3);
        float normalBlast = 0, normalRadius = 0;
        float superBlast = 0, superRadius = 0;
        float continuousBlast = 0, continuousOffset = 0;
        float radiusOffset = 0;
    };

    // Draws a label (white text with the given outline colour) into an RGBA picture: what the text
    // camera sees. The renderer may replace the built-in CPU raster.
    using LabelRenderer = std::function<engine::Image(const std::string& text, engine::Color outline)>;

    // The component of the play scene, set when it wakes.
    inline static Config* Instance = nullptr;

    std::map<int64_t, std::shared_ptr<engine::Texture2D>> texturePairs;
    std::vector<ColorPair> colorPairs;
    engine::Vector3 minScale{1, 1, 1};
    engine::Vector3 maxScale{2.5f, 2.5f, 1};
    float scaleFactor = 0.083333f;
    float lockBallGap = 0;
    float locakBallsFallGap = 0;
    bool UseAd = true;
    ChargeProp chargeProp;
    float mergeTime = 0.25f;
    float mergeDelay = 0.1f;

    ~Config() override;
    void Awake() override;
    void Update() override;

    ColorPair& GetColorPair(int64_t value);
    // The number texture of a value, made on first request. The cache is keyed by value alone: the
    // outline of the first request stays. Every label sits on the labels' atlas: one batch draws the
    // numbers of all balls. A request also lines up the label of the doubled value, which a merge
    // can make next; Update draws one such label a frame, so a merge rarely waits for its label.
    std::shared_ptr<engine::Texture2D> GetTexturePair(int64_t value, bool useBlackOutLine);
    std::shared_ptr<engine::Texture2D> GenerateTexturePairs(int64_t value, bool useBlackOutLine);
    ColorPair& GetRandomColor();
    engine::Vector3 GetScale(int64_t sizeClass) const;
    void Init();

    // The size class of the smallest spawn value, which the level controller owns. 1 (the class of 2
    // and 4) until it says otherwise.
    static void SetPoolMinLevelSource(std::function<int64_t()> source);
    static void SetLabelRenderer(LabelRenderer renderer);
    // The built-in raster: the label centred on a 256 x 256 picture.
    static engine::Image RasterizeLabel(const std::string& text, engine::Color outline);

    // Colour index of a value: how often it halves while above 1, minus one (2 → 0, 4 → 1, 1 → -1).
    static int ColorIndex(int64_t value);

    void LoadFields(engine::Fields& fields) override;

private:
    // The text the label camera shows and its outline; a chained ball keeps the previous outline.
    std::string labelText_;
    engine::Color labelOutline_ = engine::Color::black();
    // Sixteen 256 x 256 labels a page, each with its border of two pixels.
    engine::TextureAtlas labelAtlas_{4 * (256 + 2 * 2), 2};
    // Labels to draw ahead, with the outline choice of the request that lined them up.
    std::vector<std::pair<int64_t, bool>> ahead_;
    ColorPair fallbackColor_{0, engine::Color::white(), engine::Color::black()};
};

// Registers the component types of the appearance table under their scene names.
void RegisterDataComponents();
