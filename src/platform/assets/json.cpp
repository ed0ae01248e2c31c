#include "platform/assets/json.h"

#include <nlohmann/json.hpp>

namespace Platform {

using Json = nlohmann::json;

namespace {
const Json& V(const void* p) { return *static_cast<const Json*>(p); }
Json& W(void* p) { return *static_cast<Json*>(p); }
}  // namespace

bool JsonNode::IsNull() const { return _value != nullptr && V(_value).is_null(); }
bool JsonNode::IsBool() const { return _value != nullptr && V(_value).is_boolean(); }
bool JsonNode::IsNumber() const { return _value != nullptr && V(_value).is_number(); }
bool JsonNode::IsInteger() const { return _value != nullptr && V(_value).is_number_integer(); }
bool JsonNode::IsString() const { return _value != nullptr && V(_value).is_string(); }
bool JsonNode::IsArray() const { return _value != nullptr && V(_value).is_array(); }
bool JsonNode::IsObject() const { return _value != nullptr && V(_value).is_object(); }

const char* JsonNode::KindName() const {
    if (_value == nullptr) return "nothing";
    switch (V(_value).type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a value";
    }
}

std::optional<bool> JsonNode::AsBool() const {
    if (!IsBool()) return std::nullopt;
    return V(_value).get<bool>();
}

std::optional<int64_t> JsonNode::AsInteger() const {
    if (_value == nullptr) return std::nullopt;
    const Json& v = V(_value);
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        // 3.0 is an integer; 3.5 is not.
        const double d = v.get<double>();
        if (d >= -9.2e18 && d <= 9.2e18 && static_cast<double>(static_cast<int64_t>(d)) == d) return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

std::optional<double> JsonNode::AsNumber() const {
    if (!IsNumber()) return std::nullopt;
    return V(_value).get<double>();
}

std::optional<std::string> JsonNode::AsString() const {
    if (!IsString()) return std::nullopt;
    return V(_value).get<std::string>();
}

size_t JsonNode::Size() const {
    if (_value == nullptr) return 0;
    const Json& v = V(_value);
    return v.is_array() || v.is_object() ? v.size() : 0;
}

JsonNode JsonNode::At(size_t index) const {
    if (!IsArray() || index >= V(_value).size()) return JsonNode();
    return JsonNode(&V(_value)[index]);
}

JsonNode JsonNode::Get(std::string_view key) const {
    if (!IsObject()) return JsonNode();
    const Json& v = V(_value);
    auto it = v.find(key);
    if (it == v.end()) return JsonNode();
    return JsonNode(&*it);
}

std::vector<std::string> JsonNode::Keys() const {
    std::vector<std::string> keys;
    if (!IsObject()) return keys;
    for (auto it = V(_value).begin(); it != V(_value).end(); ++it) keys.push_back(it.key());
    return keys;
}

std::string JsonNode::Dump(size_t maxLength) const {
    if (_value == nullptr) return "nothing";
    std::string text = V(_value).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > maxLength) text = text.substr(0, maxLength) + "…";
    return text;
}

void JsonOut::SetNull() { W(_value) = nullptr; }
void JsonOut::SetBool(bool value) { W(_value) = value; }
void JsonOut::SetInteger(int64_t value) { W(_value) = value; }
void JsonOut::SetNumber(double value) {
    // JSON has no NaN or infinity; write null rather than an unreadable file.
    if (value != value || value > 1.7e308 || value < -1.7e308) W(_value) = nullptr;
    else W(_value) = value;
}
void JsonOut::SetString(std::string_view value) { W(_value) = std::string(value); }

JsonOut JsonOut::Member(std::string_view key) {
    Json& v = W(_value);
    if (!v.is_object()) v = Json::object();
    return JsonOut(&v[std::string(key)]);
}

JsonOut JsonOut::Append() {
    Json& v = W(_value);
    if (!v.is_array()) v = Json::array();
    v.push_back(nullptr);
    return JsonOut(&v.back());
}

void JsonOut::MakeArray() {
    if (!W(_value).is_array()) W(_value) = Json::array();
}

void JsonOut::MakeObject() {
    if (!W(_value).is_object()) W(_value) = Json::object();
}

void JsonOut::Copy(const JsonNode& node) {
    if (node._value == nullptr) W(_value) = nullptr;
    else W(_value) = V(node._value);
}

struct JsonDocument::Impl {
    Json Root;
};

JsonDocument::JsonDocument() : _impl(std::make_unique<Impl>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

namespace {
// Readers walk documents recursively; refuse absurd nesting before anything walks it.
constexpr int kMaxDepth = 256;

bool NestingWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}
}  // namespace

std::optional<JsonDocument> JsonDocument::Parse(std::string_view text, std::string* error) {
    if (!NestingWithinLimit(text)) {
        if (error != nullptr) *error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    }
    JsonDocument document;
    try {
        document._impl->Root = Json::parse(text.begin(), text.end(), nullptr, true, false);
    } catch (const Json::parse_error& e) {
        if (error != nullptr) {
            // Turn the byte offset into a line and column a designer can find.
            size_t line = 1;
            size_t column = 1;
            const size_t end = std::min(static_cast<size_t>(e.byte), text.size());
            for (size_t i = 0; i + 1 < end; ++i) {
                if (text[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            std::string what = e.what();
            const size_t colon = what.find("parse error");
            *error = "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                     (colon == std::string::npos ? what : what.substr(colon));
        }
        return std::nullopt;
    }
    return document;
}

JsonNode JsonDocument::Root() const { return JsonNode(&_impl->Root); }
JsonOut JsonDocument::RootOut() { return JsonOut(&_impl->Root); }

std::string JsonDocument::Text(bool indented) const {
    return _impl->Root.dump(indented ? 4 : -1, ' ', false, Json::error_handler_t::replace) + (indented ? "\n" : "");
}

}  // namespace Platform
