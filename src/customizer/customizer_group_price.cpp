/*
 * Reads a shop group's price list from its asset and can sort it in place.
 */
#include "customizer/customizer_group_price.h"

#include <algorithm>

#include "platform/assets/reflection.h"

namespace Gameplay::UnitsCustomizer {

void CustomizerGroupPrice::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("itemsPrice", &CustomizerGroupPrice::itemsPrice);
}

// Sorting reassigns prices to owned counts: 300, 100, 200 becomes 100, 200, 300, so the first item
// then costs 100.
void CustomizerGroupPrice::SortValues() { std::sort(itemsPrice.begin(), itemsPrice.end()); }

}  // namespace Gameplay::UnitsCustomizer

IRONVALE_REGISTER_ASSET(Gameplay::UnitsCustomizer::CustomizerGroupPrice)
