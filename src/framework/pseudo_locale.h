#pragma once
// The testers' pseudo-language: every shown text about 40 % longer, its Latin letters accented and
// the whole in brackets, so a label that overflows, clips or was never localized shows at once
// without a translator. Placeholders ({0}) and line breaks are kept as they are.

#include <string>
#include <string_view>

namespace Keystack::Systems::Localization {

[[nodiscard]] std::string PseudoLocalize(std::string_view text);

}  // namespace Keystack::Systems::Localization
