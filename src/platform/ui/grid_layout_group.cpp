/*
 * Places children in equal cells and reports the size they need. ColumnsFor turns the constraint
 * into a column count, which both PreferredSize and Arrange use, so measuring and placing agree as
 * long as the width and children stay the same. Cells fill row by row, and childAlignment
 * positions the whole block inside the padding.
 */
#include "platform/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/ui/component_kind.h"
#include "platform/ui/rect_transform.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::GridLayoutGroup)

namespace Platform::UI {

void GridLayoutGroup::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("cellSize", &GridLayoutGroup::cellSize);
    r.Field("spacing", &GridLayoutGroup::spacing);
    r.Field("constraint", &GridLayoutGroup::constraint);
    r.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

void GridLayoutGroup::Awake() {
    LayoutGroup::Awake();
    // Content can load any count, so a bad one is repaired here, while SetConstraint refuses it
    // and keeps the old settings. Flexible does not read the count.
    if (constraint != GridConstraint::Flexible && constraintCount < 1) {
        Log::Error(Format("GridLayoutGroup '{0}': constraint count |{1}| is below 1, 1 used", Name(), constraintCount));
        constraintCount = 1;
    }
}

void GridLayoutGroup::SetConstraint(GridConstraint value, int32_t count) {
    if (value != GridConstraint::Flexible && count < 1) {
        Log::Error(Format("GridLayoutGroup '{0}': constraint count |{1}| refused, it must be at least 1", Name(), count));
        return;
    }
    constraint = value;
    // Matters for Flexible, which accepts any count: SetConstraint(Flexible, 0) stores 1.
    constraintCount = std::max(count, 1);
}

int32_t GridLayoutGroup::ColumnsFor(size_t childCount) const {
    // At least 1, so the clamp below has a valid range and callers can divide by the result even
    // with no children.
    const auto n = static_cast<int32_t>(std::max<size_t>(childCount, 1));
    switch (constraint) {
        case GridConstraint::FixedColumnCount:
            return std::max(constraintCount, 1);
        case GridConstraint::FixedRowCount: {
            const int32_t rows = std::max(constraintCount, 1);
            // Rounds up: 7 children in 3 rows give (7 + 2) / 3 = 3 columns. The row count is an
            // upper limit, since 5 children with 4 rows give 2 columns and fill just 3 rows.
            return (n + rows - 1) / rows;
        }
        case GridConstraint::Flexible:
        default: {
            const auto* self = Detail::FindKind<RectTransform>(GetGameObject(), Detail::KindRect);
            const float width = self != nullptr ? self->Size().x - padding.Left - padding.Right : cellSize.x;
            const float step = cellSize.x + spacing.x;
            // n cells need only n - 1 gaps, so one spacing is added to the width before dividing.
            // Width 320, cell 100 and spacing 10 give 330 / 110 = 3 columns; the 0.001 keeps
            // rounding error from turning an exact fit into 2. A step of zero or less cannot be
            // divided by, so all children go in one row.
            const int32_t fit = step > 0.f ? static_cast<int32_t>(std::floor((width + spacing.x + 0.001f) / step)) : n;
            return std::clamp(fit, 1, n);
        }
    }
}

Vector2 GridLayoutGroup::PreferredSize() const {
    const size_t count = CollectChildren().size();
    const int32_t columns = ColumnsFor(count);
    const auto rows = static_cast<int32_t>((count + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
    auto extent = [](int32_t cells, float cell, float gap) {
        return cells > 0 ? static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap : 0.f;
    };
    // With fewer children than columns only the used cells count; with none, both extents are 0
    // and just the padding remains.
    return {extent(std::min<int32_t>(columns, static_cast<int32_t>(count)), cellSize.x, spacing.x) + padding.Left + padding.Right,
            extent(rows, cellSize.y, spacing.y) + padding.Top + padding.Bottom};
}

void GridLayoutGroup::Arrange() {
    const auto* self = Detail::FindKind<RectTransform>(GetGameObject(), Detail::KindRect);
    if (self == nullptr) return;
    const auto& children = CollectChildren();
    if (children.empty()) return;
    const int32_t columns = ColumnsFor(children.size());
    const auto count = static_cast<int32_t>(children.size());
    const int32_t rows = (count + columns - 1) / columns;
    // A part-filled single row is aligned by its real width: 2 children in 5 columns form a block
    // 2 cells wide.
    const int32_t usedColumns = std::min(columns, count);

    const Vector2 inner = self->Size() - Vector2(padding.Left + padding.Right, padding.Top + padding.Bottom);
    const Vector2 block{static_cast<float>(usedColumns) * cellSize.x + static_cast<float>(usedColumns - 1) * spacing.x,
                        static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y};
    // The free space is shared out by the alignment factor; 0 starts right at the padding. It goes
    // negative when the block is larger than the inner area, and the block then overhangs by the
    // same factor.
    const float left = padding.Left + (inner.x - block.x) * HorizontalFactor(childAlignment);
    const float top = padding.Top + (inner.y - block.y) * VerticalFactorFromTop(childAlignment);
    for (int32_t i = 0; i < count; ++i) {
        // With 3 columns, child 4 lands in column 1, row 1.
        const int32_t column = i % columns;
        const int32_t row = i / columns;
        Place(*children[static_cast<size_t>(i)], left + static_cast<float>(column) * (cellSize.x + spacing.x),
              top + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize);
    }
}

}  // namespace Platform::UI
