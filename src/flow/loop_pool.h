#pragma once
// The stored loop pool ("LoopLevels"): the loop levels not yet played in the current cycle, each
// name followed by one space ("A B C "). Blank text means the cycle is used up.

#include <string>
#include <string_view>
#include <vector>

namespace Ironvale::LoopPool {

// The names in `text`, in order: pieces between single spaces that are not blank.
[[nodiscard]] std::vector<std::string> Split(std::string_view text);

// The pool text of `names`, each followed by one space.
[[nodiscard]] std::string Join(const std::vector<std::string>& names);

// `text` without every whole occurrence of `name` (a name that merely ends with `name` stays).
[[nodiscard]] std::string Remove(std::string_view text, std::string_view name);

// Longest pool text read back as it is; anything longer is treated as damaged (an empty pool).
inline constexpr size_t MaxTextLength = 64 * 1024;

}  // namespace Ironvale::LoopPool
