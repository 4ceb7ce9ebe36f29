/*
 * Turns a ball's value into its look: a colour, a scale and a number texture. The colour and size
 * settings come from the scene through LoadFields, while the textures are drawn on demand and kept
 * in texturePairs. GetTexturePair serves a label and queues the one for the doubled value, and
 * Update works that queue off, both through GenerateTexturePairs. The pool level source and the
 * label renderer are static, so they are shared by all instances and can be set before one exists.
 */
#include "game/Config.h"

#include <algorithm>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Texture.h"
#include "game/GameTool.h"

using engine::Color;
using engine::Log;
using engine::Vector3;

namespace {

// Built on first use, so the setter works at any time during start-up; empty until it is called.
std::function<int64_t()>& PoolMinLevelSource() {
    static std::function<int64_t()> source;
    return source;
}

Config::LabelRenderer& CurrentLabelRenderer() {
    static Config::LabelRenderer renderer;
    return renderer;
}

}  // namespace

void Config::Awake() {
    Instance = this;
}

// The test keeps a dying component from clearing the pointer of one that woke after it.
Config::~Config() {
    if (Instance == this) Instance = nullptr;
}

int Config::ColorIndex(int64_t value) {
    int halvings = 0;
    for (int64_t v = value; v > 1; v /= 2) ++halvings;
    return halvings - 1;
}

Config::ColorPair& Config::GetColorPair(int64_t value) {
    if (colorPairs.empty()) {
        // The scene gives at least one colour; without one every ball is drawn white.
        Log::Error("Config: the scene gives no ball colours (colorPairs is empty)");
        return fallbackColor_;
    }
    const int count = static_cast<int>(colorPairs.size());
    // Values past the end of the list start over: with 10 colours, 2048 has index 10 and takes
    // colour 0 again. Values of 1 or less have index -1, which the remainder leaves at 0 or below,
    // so max lifts it to the first colour.
    ColorPair& pair = colorPairs[std::max(ColorIndex(value) % count, 0)];
    // Written into the stored entry, so the alpha given by the scene has no effect on balls
    // coloured through here.
    pair.color.a = 1;
    return pair;
}

std::shared_ptr<engine::Texture2D> Config::GetTexturePair(int64_t value, bool useBlackOutLine) {
    auto it = texturePairs.find(value);
    if (it == texturePairs.end()) it = texturePairs.emplace(value, GenerateTexturePairs(value, useBlackOutLine)).first;
    // The doubled label is queued only if doubling cannot overflow int64 and the label is neither
    // made nor already waiting. Zero and negative values queue nothing.
    if (value > 0 && value <= std::numeric_limits<int64_t>::max() / 2 && !texturePairs.contains(value * 2) &&
        std::none_of(ahead_.begin(), ahead_.end(), [&](const auto& a) { return a.first == value * 2; }))
        ahead_.emplace_back(value * 2, useBlackOutLine);
    return it->second;
}

void Config::Update() {
    if (ahead_.empty()) return;
    auto [value, useBlackOutLine] = ahead_.front();
    ahead_.erase(ahead_.begin());
    // The label may have been requested since it was queued, so the cache is asked again. Drawing
    // it here instead of through GetTexturePair keeps one label from queueing the next without
    // end.
    if (!texturePairs.contains(value)) texturePairs.emplace(value, GenerateTexturePairs(value, useBlackOutLine));
}

std::shared_ptr<engine::Texture2D> Config::GenerateTexturePairs(int64_t value, bool useBlackOutLine) {
    // This value gets an empty label and leaves labelOutline_ untouched.
    if (value == -2) {
        Log::Info("text==null");
        labelText_.clear();
    } else {
        const ColorPair& pair = GetColorPair(value);
        labelText_ = GameTool::FormatNumber(value);
        // The coloured outline is a darker shade of the body: a channel of 0.5 becomes 0.43.
        labelOutline_ = useBlackOutLine ? Color::black()
                                        : Color(pair.color.r * 0.86f, pair.color.g * 0.86f, pair.color.b * 0.86f, 1);
    }
    const LabelRenderer& renderer = CurrentLabelRenderer();
    engine::Image image = renderer ? renderer(labelText_, labelOutline_) : RasterizeLabel(labelText_, labelOutline_);
    return labelAtlas_.Add(std::move(image), "number " + labelText_);
}

Config::ColorPair& Config::GetRandomColor() {
    if (colorPairs.empty()) return GetColorPair(0);
    return colorPairs[engine::Random::Range(0, static_cast<int>(colorPairs.size()))];
}

// Blends from minScale to maxScale by the distance from the smallest spawn class. With the default
// settings and pool level 1, class 1 gives t = 0.083 and a width of 1.125, and class 12 reaches
// about 2.5; higher classes grow no further.
Vector3 Config::GetScale(int64_t sizeClass) const {
    const auto& source = PoolMinLevelSource();
    const int64_t poolMinLevel = source ? source() : 1;
    const float t = engine::Mathf::Clamp01(scaleFactor * static_cast<float>(sizeClass - poolMinLevel + 1));
    return minScale + Vector3::Scale(maxScale - minScale, Vector3(t, t, t));
}

// Entry i gets 2^(i + 1), the value for which ColorIndex returns i: 2, 4, 8 and so on.
void Config::Init() {
    int64_t value = 2;
    for (ColorPair& pair : colorPairs) {
        pair.value = static_cast<int>(value);
        value *= 2;
    }
}

void Config::SetPoolMinLevelSource(std::function<int64_t()> source) {
    PoolMinLevelSource() = std::move(source);
}

void Config::SetLabelRenderer(LabelRenderer renderer) {
    CurrentLabelRenderer() = std::move(renderer);
}

engine::Image Config::RasterizeLabel(const std::string& text, Color outline) {
    engine::TextStyle style;
    style.fontSize = 110;
    style.fill = Color::white();
    style.outline = outline;
    style.outlineWidth = 8;
    return engine::RasterizeTextInto(text, style, 256, 256);
}

void Config::LoadFields(engine::Fields& fields) {
    // Colours come as two lists of the same order: body colours and emission colours.
    std::vector<Color> colors, emissionColors;
    // The lists start with the present values, so a list the call does not change puts the same
    // values back.
    for (const ColorPair& pair : colorPairs) {
        colors.push_back(pair.color);
        emissionColors.push_back(pair.emissionColor);
    }
    fields("colors", colors);
    fields("emissionColors", emissionColors);
    // The body colours decide the count: a missing emission colour becomes black and surplus ones
    // are dropped.
    colorPairs.resize(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) {
        colorPairs[i].color = colors[i];
        colorPairs[i].emissionColor = i < emissionColors.size() ? emissionColors[i] : Color::black();
    }
    fields("minScale", minScale);
    fields("maxScale", maxScale);
    fields("scaleFactor", scaleFactor);
    fields("lockBallGap", lockBallGap);
    fields("locakBallsFallGap", locakBallsFallGap);
    fields("UseAd", UseAd);
    fields("mergeTime", mergeTime);
    fields("mergeDelay", mergeDelay);
    // The charge stages as two lists, hold times and powers; the blast settings by name.
    std::vector<float> chargeTimes, chargePowers;
    for (const stages& stage : chargeProp.chargeParams) {
        chargeTimes.push_back(stage.chargeTime);
        chargePowers.push_back(stage.power);
    }
    fields("chargeTimes", chargeTimes);
    fields("chargePowers", chargePowers);
    // The longer list decides the count and gaps are filled with 0. ChargeControl::ChargeStage
    // reports no stage at all with fewer than three entries.
    chargeProp.chargeParams.resize(std::max(chargeTimes.size(), chargePowers.size()));
    for (size_t i = 0; i < chargeProp.chargeParams.size(); ++i) {
        chargeProp.chargeParams[i].chargeTime = i < chargeTimes.size() ? chargeTimes[i] : 0;
        chargeProp.chargeParams[i].power = i < chargePowers.size() ? chargePowers[i] : 0;
    }
    fields("normalBlast", chargeProp.normalBlast);
    fields("normalRadius", chargeProp.normalRadius);
    fields("superBlast", chargeProp.superBlast);
    fields("superRadius", chargeProp.superRadius);
    fields("continuousBlast", chargeProp.continuousBlast);
    fields("continuousOffset", chargeProp.continuousOffset);
    fields("radiusOffset", chargeProp.radiusOffset);
}

void RegisterDataComponents() {
    engine::ComponentRegistry::Add<Config>("Config");
}
