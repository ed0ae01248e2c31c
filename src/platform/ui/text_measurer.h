#pragma once
// How wide glyphs are and how tall lines are. Headless runs measure with a fixed advance per glyph
// so layout works without fonts; the renderer installs one that reads the real font.

#include <cstdint>
#include <memory>
#include <string_view>

namespace Platform::UI {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Horizontal advance of one glyph, in interface units.
    [[nodiscard]] virtual float Advance(char32_t glyph, std::string_view font, int32_t fontSize) const = 0;
    // Distance between two baselines at line spacing 1.
    [[nodiscard]] virtual float LineHeight(std::string_view font, int32_t fontSize) const = 0;

    // The measurer texts use; never null. Installing null goes back to the fixed one.
    [[nodiscard]] static const TextMeasurer& Current();
    static void Install(std::shared_ptr<const TextMeasurer> measurer);
    // Bumped by every Install, so texts know their cached layout is stale.
    [[nodiscard]] static uint64_t Generation();
};

// Every glyph half the font size wide, lines 1.2 font sizes apart.
class FixedAdvanceMeasurer final : public TextMeasurer {
public:
    static constexpr float AdvanceRatio = 0.5f;
    static constexpr float LineHeightRatio = 1.2f;
    [[nodiscard]] float Advance(char32_t, std::string_view, int32_t fontSize) const override {
        return AdvanceRatio * static_cast<float>(fontSize);
    }
    [[nodiscard]] float LineHeight(std::string_view, int32_t fontSize) const override {
        return LineHeightRatio * static_cast<float>(fontSize);
    }
};

}  // namespace Platform::UI
