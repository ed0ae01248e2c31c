#pragma once
// `ironvale check-content`: loads every asset, template and scene under an assets directory,
// resolves every reference, and prints one line per problem (file: JSON path: what is wrong).

#include <filesystem>
#include <iosfwd>

namespace Ironvale::App {

// Returns the number of errors found (warnings are printed but not counted).
[[nodiscard]] int CheckContent(const std::filesystem::path& assetsRoot, std::ostream& out);

}  // namespace Ironvale::App
