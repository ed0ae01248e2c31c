#pragma once
// A text label: UTF-8 text (Cyrillic as well as Latin), font, size, colour and alignment. Here it
// is laid out into lines (wrapped at spaces to the rectangle's width, long words broken) with
// the installed TextMeasurer; the renderer draws the lines.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "platform/ui/text_anchor.h"
#include "platform/ui/transient.h"

namespace Platform::UI {

struct TextLine {
    size_t Begin = 0;       // byte range of the line in the text, trailing spaces left out
    size_t End = 0;
    size_t Glyphs = 0;
    float Width = 0.f;
    Vector2 TopLeft{0.f};   // in the RectTransform's LocalRect coordinates
};

struct TextLayout {
    std::vector<TextLine> Lines;
    float LineHeight = 0.f;   // baseline to baseline, line spacing included
    Vector2 Size{0.f};        // widest line × all lines
};

class Text final : public Graphic {
public:
    IRONVALE_COMPONENT(Text, Graphic)

    static void Reflect(Reflector& r);

    [[nodiscard]] const std::string& GetText() const { return text; }
    // Bytes that are not UTF-8 are kept and shown as replacement glyphs, with a warning line.
    void SetText(std::string value);
    [[nodiscard]] const std::string& Font() const { return font; }
    void SetFont(std::string value);
    [[nodiscard]] int32_t FontSize() const { return fontSize; }
    // At least 1; refused with an error line otherwise.
    void SetFontSize(int32_t value);
    [[nodiscard]] TextAnchor Alignment() const { return alignment; }
    void SetAlignment(TextAnchor value);
    [[nodiscard]] float LineSpacing() const { return lineSpacing; }
    void SetLineSpacing(float value);
    [[nodiscard]] bool Wrap() const { return wrap; }
    void SetWrap(bool value);

    // The lines for the current rectangle; cached until something changes.
    [[nodiscard]] const TextLayout& Layout() const;
    // Width of the widest line without wrapping, and the height of the text at the current width.
    [[nodiscard]] float PreferredWidth() const;
    [[nodiscard]] float PreferredHeight() const { return Layout().Size.y; }

    // Lays out `text` into lines no wider than maxWidth (no limit when it is not positive).
    static void LayoutText(std::string_view text, std::string_view font, int32_t fontSize, float lineSpacing,
                           float maxWidth, TextLayout& out);

    void Awake() override;

private:
    void MarkDirty() {
        _cache.Value.Valid = false;
        _cache.Value.PreferredValid = false;
    }

    std::string text;
    std::string font = "fonts/DejaVuSans";
    int32_t fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
    bool wrap = true;

    struct Cache {
        bool Valid = false;
        Rect Area;
        uint64_t Generation = 0;
        TextLayout Layout;
        bool PreferredValid = false;
        uint64_t PreferredGeneration = 0;
        float PreferredWidth = 0.f;
        TextLayout Unwrapped;  // kept so asking again allocates nothing
    };
    mutable Detail::Transient<Cache> _cache;
};

}  // namespace Platform::UI
