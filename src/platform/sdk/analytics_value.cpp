/*
 * Writes analytics values as compact JSON at the end of a caller's string and looks up parameters
 * by name. The two AppendJson overloads call each other, so maps and lists may nest; strings and
 * keys go through one escaping routine. No raw line break is ever written, which lets a caller
 * store one object per line.
 */
#include "platform/sdk/analytics_value.h"

namespace Platform::Sdk {

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative and pass for a control character. Such bytes are copied unchanged.
                if (static_cast<unsigned char>(c) < 0x20) {
                    static constexpr char Hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += Hex[(c >> 4) & 0xF];
                    out += Hex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void AppendJson(std::string& out, const AnalyticsParams& params) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : params) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, key);
        out += ':';
        AppendJson(out, value);
    }
    out += '}';
}

void AppendJson(std::string& out, const AnalyticsValue& value) {
    switch (value.GetKind()) {
        case AnalyticsValue::Kind::Text: AppendJsonString(out, value.Text()); return;
        case AnalyticsValue::Kind::Integer: out += std::to_string(value.Integer()); return;
        case AnalyticsValue::Kind::Map: AppendJson(out, value.Map()); return;
        case AnalyticsValue::Kind::List: {
            out += '[';
            for (size_t i = 0; i < value.List().size(); ++i) {
                if (i > 0) out += ',';
                AppendJson(out, value.List()[i]);
            }
            out += ']';
            return;
        }
    }
}

// Returns the first match, or null when there is none. The pointer is into `params` and lives no
// longer than its entry.
const AnalyticsValue* Find(const AnalyticsParams& params, std::string_view key) {
    for (const auto& [name, value] : params)
        if (name == key) return &value;
    return nullptr;
}

}  // namespace Platform::Sdk
