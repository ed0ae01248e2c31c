/*
 * Turns a string into placed lines in two steps: LayoutText splits it into byte ranges with
 * widths, and Layout positions those lines in the component's rectangle. Layout and PreferredWidth
 * keep their results in a mutable cache, so the work happens at the next query and not in the
 * setters. A cached result is dropped when a setter marks it dirty or a new measurer is installed,
 * and for Layout also when the rectangle changes.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/utf8.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::Text)

namespace Platform::UI {

void Text::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("text", &Text::text);
    r.Field("font", &Text::font);
    r.Field("fontSize", &Text::fontSize);
    r.Field("alignment", &Text::alignment);
    r.Field("lineSpacing", &Text::lineSpacing);
    r.Field("wrap", &Text::wrap);
}

namespace {
void WarnInvalid(const Text& label, std::string_view value) {
    if (const size_t bad = Utf8::InvalidBytes(value); bad > 0)
        Log::Warning(Format("Text '{0}': |{1}| bytes are not UTF-8 and show as replacement glyphs", label.Name(), bad));
}
}  // namespace

void Text::Awake() {
    Graphic::Awake();
    WarnInvalid(*this, text);
    // Values written through the reflected fields bypass the setters, so the limits are applied
    // here as well.
    if (fontSize < 1) {
        Log::Error(Format("Text '{0}': font size |{1}| is below 1, 1 used", Name(), fontSize));
        fontSize = 1;
    }
    if (!std::isfinite(lineSpacing)) lineSpacing = 1.f;
}

void Text::SetText(std::string value) {
    // Equal text returns early and keeps the cached layout.
    if (value == text) return;
    WarnInvalid(*this, value);
    text = std::move(value);
    MarkDirty();
}

void Text::SetFont(std::string value) {
    font = std::move(value);
    MarkDirty();
}

void Text::SetFontSize(int32_t value) {
    if (value < 1) {
        Log::Error(Format("Text '{0}': font size |{1}| refused, it must be at least 1", Name(), value));
        return;
    }
    fontSize = value;
    MarkDirty();
}

void Text::SetAlignment(TextAnchor value) {
    alignment = value;
    MarkDirty();
}

void Text::SetLineSpacing(float value) {
    if (!std::isfinite(value)) return;
    lineSpacing = value;
    MarkDirty();
}

void Text::SetWrap(bool value) {
    wrap = value;
    MarkDirty();
}

void Text::LayoutText(std::string_view text, std::string_view font, int32_t fontSize, float lineSpacing,
                      float maxWidth, TextLayout& out) {
    const TextMeasurer& measure = TextMeasurer::Current();
    // Clearing keeps the vector's capacity, so a layout object used again can avoid allocating.
    out.Lines.clear();
    out.LineHeight = measure.LineHeight(font, fontSize) * lineSpacing;
    const bool limited = maxWidth > 0.f;
    out.Size = {0.f, 0.f};
    // Empty text has no lines and zero size, though LineHeight is already set. Without this return
    // the loop would emit one empty line.
    if (text.empty()) return;
    auto advance = [&](char32_t glyph) { return measure.Advance(glyph, font, fontSize); };

    size_t paragraph = 0;
    // The comparison includes the end of the text, so a final newline yields one more, empty line:
    // "a\n" gives two lines.
    while (paragraph <= text.size()) {
        size_t end = text.find('\n', paragraph);
        if (end == std::string_view::npos) end = text.size();

        size_t lineBegin = paragraph;
        float width = 0.f;          // of the line so far, spaces included
        size_t glyphs = 0;
        float inkWidth = 0.f;       // up to the last glyph that is not a space
        size_t inkEnd = paragraph;
        size_t inkGlyphs = 0;
        size_t spaceRun = std::string_view::npos;  // first space of the last run of spaces
        float widthBeforeSpaces = 0.f;
        size_t glyphsBeforeSpaces = 0;
        auto emit = [&](size_t begin, size_t stop, float w, size_t n) { out.Lines.push_back({begin, stop, n, w, {}}); };

        for (size_t i = paragraph; i < end;) {
            const size_t at = i;
            const char32_t glyph = Utf8::Next(text, i);
            const float a = advance(glyph);
            if (glyph == U' ') {
                // True at the first space of a new run. The width and glyph count before it are
                // saved, because a break here leaves the spaces out of the line.
                if (spaceRun == std::string_view::npos || inkEnd > spaceRun) {
                    spaceRun = at;
                    widthBeforeSpaces = width;
                    glyphsBeforeSpaces = glyphs;
                }
                width += a;
                ++glyphs;
                // Spaces skip the width check, so trailing ones may run past the limit without
                // causing a break.
                continue;
            }
            // The first visible glyph of a paragraph is placed even when it is wider than the
            // limit, so no line is emitted without a visible glyph just to make room. Example with
            // advance 5 and limit 25: in "ab cde" the e would reach 30, so "ab" is emitted with
            // width 10 and "cde" goes on with width 15.
            if (limited && inkGlyphs > 0 && width + a > maxWidth) {
                if (spaceRun != std::string_view::npos && spaceRun > lineBegin) {
                    // Break at the last spaces; the word in progress starts the next line.
                    emit(lineBegin, spaceRun, widthBeforeSpaces, glyphsBeforeSpaces);
                    size_t next = spaceRun;
                    while (next < at && text[next] == ' ') ++next;
                    lineBegin = next;
                    width = 0.f;
                    glyphs = 0;
                    // The glyphs of the carried word are measured again, as width counted from the
                    // old line start. When the current glyph directly follows the spaces there is
                    // nothing to carry.
                    for (size_t j = next; j < at;) {
                        width += advance(Utf8::Next(text, j));
                        ++glyphs;
                    }
                } else {
                    // One word wider than the line: break it between glyphs.
                    emit(lineBegin, inkEnd, inkWidth, inkGlyphs);
                    lineBegin = at;
                    width = 0.f;
                    glyphs = 0;
                }
                spaceRun = std::string_view::npos;
            }
            width += a;
            ++glyphs;
            inkWidth = width;
            inkEnd = i;
            inkGlyphs = glyphs;
        }
        if (inkEnd < lineBegin) {
            emit(lineBegin, lineBegin, 0.f, 0);  // nothing but spaces after the last break
        } else {
            // An empty paragraph, or one of spaces only, leaves inkEnd at lineBegin and still
            // gives a line, with zero width and no glyphs.
            emit(lineBegin, inkEnd, inkEnd > lineBegin ? inkWidth : 0.f, inkEnd > lineBegin ? inkGlyphs : 0);
        }
        paragraph = end + 1;
    }

    float widest = 0.f;
    for (const TextLine& line : out.Lines) widest = std::max(widest, line.Width);
    out.Size = {widest, out.LineHeight * static_cast<float>(out.Lines.size())};
}

const TextLayout& Text::Layout() const {
    const RectTransform* rect = GetRectTransform();
    const Rect area = rect != nullptr ? rect->LocalRect() : Rect{};
    Cache& cache = _cache.Value;
    const uint64_t generation = TextMeasurer::Generation();
    if (cache.Valid && cache.Area == area && cache.Generation == generation) return cache.Layout;

    // LayoutText takes a limit that is not positive as no limit, so a rectangle of zero width does
    // not wrap either.
    LayoutText(text, font, fontSize, lineSpacing, wrap && rect != nullptr ? area.Width() : 0.f, cache.Layout);
    // The block sits in the rectangle by the alignment; each line by it too, horizontally.
    const float blockTop =
        area.Max().y - (area.Height() - cache.Layout.Size.y) * VerticalFactorFromTop(alignment);
    const float across = HorizontalFactor(alignment);
    for (size_t i = 0; i < cache.Layout.Lines.size(); ++i) {
        TextLine& line = cache.Layout.Lines[i];
        // Width leaves trailing spaces out, so right-aligned lines end at their last visible
        // glyph. Later lines go down, towards smaller y.
        line.TopLeft = {area.Min.x + (area.Width() - line.Width) * across,
                        blockTop - cache.Layout.LineHeight * static_cast<float>(i)};
    }
    cache.Valid = true;
    cache.Area = area;
    cache.Generation = generation;
    return cache.Layout;
}

float Text::PreferredWidth() const {
    Cache& cache = _cache.Value;
    const uint64_t generation = TextMeasurer::Generation();
    // The rectangle is not compared, because the unwrapped width does not depend on it.
    if (!cache.PreferredValid || cache.PreferredGeneration != generation) {
        // A separate buffer keeps this call from overwriting the lines that Layout has returned by
        // reference.
        LayoutText(text, font, fontSize, lineSpacing, 0.f, cache.Unwrapped);
        cache.PreferredWidth = cache.Unwrapped.Size.x;
        cache.PreferredValid = true;
        cache.PreferredGeneration = generation;
    }
    return cache.PreferredWidth;
}

}  // namespace Platform::UI
