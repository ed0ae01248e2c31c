#pragma once
// Children in cells of one size, filled row by row from the top-left; the number of columns
// follows from the width, or is fixed, or follows from a fixed number of rows.

#include <cstdint>

#include "platform/ui/layout_group.h"

namespace Platform::UI {

enum class GridConstraint : int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup final : public LayoutGroup {
public:
    IRONVALE_COMPONENT(GridLayoutGroup, LayoutGroup)

    static void Reflect(Reflector& r);

    [[nodiscard]] Vector2 CellSize() const { return cellSize; }
    void SetCellSize(const Vector2& value) { cellSize = value; }
    [[nodiscard]] Vector2 Spacing() const { return spacing; }
    void SetSpacing(const Vector2& value) { spacing = value; }
    [[nodiscard]] GridConstraint Constraint() const { return constraint; }
    // A count below 1 is refused with an error line.
    void SetConstraint(GridConstraint value, int32_t count);
    // Columns used for `childCount` children at the current width.
    [[nodiscard]] int32_t ColumnsFor(size_t childCount) const;

    [[nodiscard]] Vector2 PreferredSize() const override;
    void Awake() override;

protected:
    void Arrange() override;

private:
    Vector2 cellSize{100.f, 100.f};
    Vector2 spacing{0.f, 0.f};
    GridConstraint constraint = GridConstraint::Flexible;
    int32_t constraintCount = 2;
};

}  // namespace Platform::UI

IRONVALE_ENUM_NAMES(Platform::UI::GridConstraint, Flexible, FixedColumnCount, FixedRowCount)
