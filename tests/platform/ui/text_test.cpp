/*
 * Checks how text is split into lines, measured and placed, using a fixed measurer whose glyph
 * widths make the expected numbers easy to work out by hand. Wrapping and UTF-8 decoding are
 * called as plain functions over tables of cases, without a scene. The remaining tests go through
 * a text component on a canvas, whose layout must be worked out again when its rectangle or the
 * installed measurer changes.
 */
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/text.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/utf8.h"
#include "ui_fixture.h"

using namespace Testing;
using Platform::UI::FixedAdvanceMeasurer;
using Platform::UI::Text;
using Platform::UI::TextAnchor;
using Platform::UI::TextLayout;
namespace Utf8 = Platform::UI::Utf8;

namespace {

// Font size 20 with the fixed measurer: every glyph 10 wide, lines 24 apart.
constexpr int32_t kSize = 20;
constexpr float kAdvance = FixedAdvanceMeasurer::AdvanceRatio * kSize;

struct WrapCase {
    const char* Name;
    std::string Text;
    float Width;  // 0: no limit
    std::vector<std::string> Lines;
};

// At 10 a glyph, a width of 75 holds seven: "one two" takes exactly seven, and the space after it
// is dropped. 45 holds four, hence abcd, efgh, ij. The words of the first Cyrillic case have seven
// letters in 14 bytes, so counting bytes would make them 140 wide and break them.
const WrapCase kWraps[] = {
    {"FitsOnOneLine", "Lvl 5", 100.f, {"Lvl 5"}},
    {"BreaksAtTheLastSpaceThatFits", "one two three", 75.f, {"one two", "three"}},
    {"CyrillicCountsOneGlyphPerLetter", "Уровень пройден", 100.f, {"Уровень", "пройден"}},
    {"WordLongerThanTheLineIsBrokenBetweenGlyphs", "abcdefghij", 45.f, {"abcd", "efgh", "ij"}},
    {"LongCyrillicWordBreaksOnLetters", "Достижение", 45.f, {"Дост", "ижен", "ие"}},
    {"RunsOfSpacesVanishAtTheBreak", "a   b", 25.f, {"a", "b"}},
    {"NewlinesAlwaysBreak", "x\ny\n\nz", 0.f, {"x", "y", "", "z"}},
    {"NoLimitNoWrap", "one two three", 0.f, {"one two three"}},
    {"TrailingSpacesAreNotPartOfTheLine", "ab  ", 100.f, {"ab"}},
    {"EmptyTextHasNoLines", "", 100.f, {}},
};

TEST(TextLayoutRules, Wrapping) {
    for (const WrapCase& c : kWraps) {
        SCOPED_TRACE(c.Name);
        TextLayout layout;
        Text::LayoutText(c.Text, "fonts/DejaVuSans", kSize, 1.f, c.Width, layout);
        std::vector<std::string> lines;
        for (const auto& line : layout.Lines) {
            // Begin and End are byte offsets into the source string, while Width and Glyphs count
            // decoded characters.
            const std::string_view part = std::string_view(c.Text).substr(line.Begin, line.End - line.Begin);
            lines.emplace_back(part);
            EXPECT_FLOAT_EQ(line.Width, kAdvance * static_cast<float>(Utf8::Length(part)));
            EXPECT_EQ(line.Glyphs, Utf8::Length(part));
            if (c.Width > 0.f) {
                EXPECT_LE(line.Width, c.Width);
            }
        }
        EXPECT_EQ(lines, c.Lines);
        // An empty line still takes its 24, so the newline case is 96 high; text without lines has
        // height 0.
        EXPECT_FLOAT_EQ(layout.Size.y, 24.f * static_cast<float>(c.Lines.size()));
    }
}

TEST(TextLayoutRules, Utf8DecodingCountsGlyphsAndSurvivesBadBytes) {
    struct Case {
        std::string Bytes;
        size_t Glyphs;
        size_t Invalid;
    };
    // A byte that cannot be decoded counts as one glyph by itself and decoding resumes at the
    // next, so the three bytes of the surrogate half give three.
    const Case cases[] = {
        {"Привет", 6, 0},
        {"x\xD0", 2, 1},             // a lead byte cut off at the end
        {"\xC0\xAF", 2, 2},          // overlong slash
        {"\xED\xA0\x80", 3, 3},      // a surrogate half
        {"\xF0\x9F\x99\x82!", 2, 0}, // four bytes, then ASCII
        {"\x80\x80", 2, 2},          // continuation bytes with no lead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bytes);
        EXPECT_EQ(Utf8::Length(c.Bytes), c.Glyphs);
        EXPECT_EQ(Utf8::InvalidBytes(c.Bytes), c.Invalid);
    }
    size_t at = 0;
    EXPECT_EQ(Utf8::Next("Ж", at), U'Ж');
    // The position moves on by the bytes read, two for this letter, not by one glyph.
    EXPECT_EQ(at, 2u);
}

struct AlignCase {
    TextAnchor Alignment;
    Vector2 FirstLineTopLeft;  // in a 120 × 100 rectangle centred on its pivot: x −60..60, y −50..50
};

TEST_F(UiTest, AlignmentPlacesTheLinesInTheRectangle) {
    // "reward +150" (110 wide) and "coins" (50 wide), 48 high in all.
    const AlignCase cases[] = {
        {TextAnchor::UpperLeft, {-60.f, 50.f}},
        {TextAnchor::MiddleCenter, {-55.f, 24.f}},
        {TextAnchor::LowerRight, {-50.f, -2.f}},
        {TextAnchor::UpperRight, {-50.f, 50.f}},
    };
    Canvas& canvas = MakeCanvas();
    RectTransform& rect = MakeRect(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {120.f, 100.f});
    Text& text = rect.GetGameObject().AddComponent<Text>();
    text.SetFontSize(kSize);
    text.SetText("reward +150 coins");
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Alignment));
        text.SetAlignment(c.Alignment);
        const TextLayout& layout = text.Layout();
        ASSERT_EQ(layout.Lines.size(), 2u);
        // For MiddleCenter this is −110 / 2 = −55 and 48 / 2 = 24; for LowerRight it is 60 − 110 =
        // −50 and −50 + 48 = −2.
        EXPECT_EQ(layout.Lines[0].TopLeft, c.FirstLineTopLeft);
        EXPECT_FLOAT_EQ(layout.Lines[1].TopLeft.y, c.FirstLineTopLeft.y - 24.f);
    }
    // The preferred width is that of the unwrapped text, 17 glyphs, while the preferred height is
    // that of the two lines it wraps to in this box.
    EXPECT_FLOAT_EQ(text.PreferredWidth(), 170.f);
    EXPECT_FLOAT_EQ(text.PreferredHeight(), 48.f);

    // The cache follows the rectangle: a wider box takes the text on one line.
    rect.SetSizeDelta({400.f, 100.f});
    EXPECT_EQ(text.Layout().Lines.size(), 1u);
}

TEST_F(UiTest, BadTextIsKeptAndWarnedAboutOnce) {
    Canvas& canvas = MakeCanvas();
    Text& text = MakeRect(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 100.f})
                     .GetGameObject()
                     .AddComponent<Text>();
    Platform::LogCapture log;
    text.SetText("ok\xFF");
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 1u);
    EXPECT_EQ(text.Layout().Lines.at(0).Glyphs, 3u) << "the bad byte shows as one replacement glyph";
    text.SetFontSize(0);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1u);
    // A size of 0 is refused with an error and the size from before, here the component's default,
    // stays.
    EXPECT_EQ(text.FontSize(), 36);
}

// A measurer where every glyph is as wide as its size, to show texts re-measure when one is installed.
class WideMeasurer final : public Platform::UI::TextMeasurer {
public:
    float Advance(char32_t, std::string_view, int32_t fontSize) const override { return static_cast<float>(fontSize); }
    float LineHeight(std::string_view, int32_t fontSize) const override { return static_cast<float>(fontSize); }
};

TEST_F(UiTest, InstallingAMeasurerRelaysTexts) {
    Canvas& canvas = MakeCanvas();
    Text& text = MakeRect(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {1000.f, 100.f})
                     .GetGameObject()
                     .AddComponent<Text>();
    text.SetFontSize(kSize);
    text.SetText("abcd");
    EXPECT_FLOAT_EQ(text.Layout().Size.x, 40.f);
    Platform::UI::TextMeasurer::Install(std::make_shared<WideMeasurer>());
    EXPECT_FLOAT_EQ(text.Layout().Size.x, 80.f);
    // Null brings back the fixed measurer. Install is not tied to this canvas, so the wide one
    // would otherwise stay in place for other texts too.
    Platform::UI::TextMeasurer::Install(nullptr);
    EXPECT_FLOAT_EQ(text.Layout().Size.x, 40.f);
}

}  // namespace
