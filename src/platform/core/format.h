#pragma once
// Positional text formatting for log lines: Format("Round |{0}| status set to |{1}|", round, status).
// Each argument is written with operator<<; a placeholder without an argument stays as written.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

namespace Detail {
std::string FormatPositional(std::string_view pattern, const std::vector<std::string>& args);

template <class T>
std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
}  // namespace Detail

template <class... Args>
[[nodiscard]] std::string Format(std::string_view pattern, const Args&... args) {
    return Detail::FormatPositional(pattern, std::vector<std::string>{Detail::ToText(args)...});
}

}  // namespace Platform
