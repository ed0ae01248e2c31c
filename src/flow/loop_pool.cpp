/*
 * Converts the stored pool text to a list of names and back. Remove goes through both steps, so
 * its result is also normalised: blank pieces vanish and each name ends in one space.
 */
#include "flow/loop_pool.h"

namespace Ironvale::LoopPool {

namespace {
[[nodiscard]] bool IsBlank(std::string_view piece) {
    for (const char c : piece)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
    return true;
}
}  // namespace

std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> names;
    size_t begin = 0;
    // The bound includes text.size(): "A B " yields "A", "B" and a last empty piece at 4, which
    // IsBlank drops; begin then becomes 5 and the loop ends.
    while (begin <= text.size()) {
        size_t end = text.find(' ', begin);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(begin, end - begin);
        if (!IsBlank(piece)) names.emplace_back(piece);
        begin = end + 1;
    }
    return names;
}

std::string Join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += name;
        text += ' ';
    }
    return text;
}

std::string Remove(std::string_view text, std::string_view name) {
    std::vector<std::string> kept;
    for (std::string& piece : Split(text))
        if (piece != name) kept.push_back(std::move(piece));
    return Join(kept);
}

}  // namespace Ironvale::LoopPool
