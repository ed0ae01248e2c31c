#pragma once
// A parameter value of an analytics event: text, a 32-bit integer, or (for the few reports that
// need them) a nested map or list. Maps keep the order their keys were added in, so an event
// always writes the same bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform::Sdk {

class AnalyticsValue;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;
using AnalyticsList = std::vector<AnalyticsValue>;

class AnalyticsValue {
public:
    enum class Kind : int32_t { Text = 0, Integer = 1, Map = 2, List = 3 };

    AnalyticsValue() = default;
    AnalyticsValue(std::string text) : _kind(Kind::Text), _text(std::move(text)) {}
    AnalyticsValue(const char* text) : _kind(Kind::Text), _text(text) {}
    AnalyticsValue(int32_t value) : _kind(Kind::Integer), _integer(value) {}
    AnalyticsValue(AnalyticsParams map) : _kind(Kind::Map), _map(std::move(map)) {}
    AnalyticsValue(AnalyticsList list) : _kind(Kind::List), _list(std::move(list)) {}

    [[nodiscard]] Kind GetKind() const { return _kind; }
    [[nodiscard]] const std::string& Text() const { return _text; }
    [[nodiscard]] int32_t Integer() const { return _integer; }
    [[nodiscard]] const AnalyticsParams& Map() const { return _map; }
    [[nodiscard]] const AnalyticsList& List() const { return _list; }

    friend bool operator==(const AnalyticsValue&, const AnalyticsValue&) = default;

private:
    Kind _kind = Kind::Text;
    std::string _text;
    int32_t _integer = 0;
    AnalyticsParams _map;
    AnalyticsList _list;
};

// The value as compact JSON (keys in their order, integers in plain decimal).
void AppendJson(std::string& out, const AnalyticsValue& value);
void AppendJson(std::string& out, const AnalyticsParams& params);
void AppendJsonString(std::string& out, std::string_view text);

// The value of `key` in `params`; null when absent.
[[nodiscard]] const AnalyticsValue* Find(const AnalyticsParams& params, std::string_view key);

}  // namespace Platform::Sdk
