#pragma once
// Our window onto JSON documents, so that code outside the assets module never sees the parser.
// A JsonNode is a read-only view into a document that outlives it; a JsonOut writes into one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class JsonDocument;
struct ReadTree;

class JsonNode {
public:
    JsonNode() = default;

    [[nodiscard]] bool IsValid() const { return _tree != nullptr; }
    [[nodiscard]] bool IsNull() const;
    [[nodiscard]] bool IsBool() const;
    [[nodiscard]] bool IsNumber() const;
    [[nodiscard]] bool IsInteger() const;
    [[nodiscard]] bool IsString() const;
    [[nodiscard]] bool IsArray() const;
    [[nodiscard]] bool IsObject() const;
    // "null", "boolean", "number", "string", "array", "object" — for error lines.
    [[nodiscard]] const char* KindName() const;

    // Conversions return none when the node is of another kind (or out of range).
    [[nodiscard]] std::optional<bool> AsBool() const;
    [[nodiscard]] std::optional<int64_t> AsInteger() const;
    [[nodiscard]] std::optional<double> AsNumber() const;
    [[nodiscard]] std::optional<std::string> AsString() const;
    // Valid as long as the document.
    [[nodiscard]] std::optional<std::string_view> AsStringView() const;

    // Arrays.
    [[nodiscard]] size_t Size() const;
    [[nodiscard]] JsonNode At(size_t index) const;
    // Objects: an invalid node when absent. Members come in document order; Size() counts them.
    [[nodiscard]] JsonNode Get(std::string_view key) const;
    [[nodiscard]] bool Has(std::string_view key) const { return Get(key).IsValid(); }
    [[nodiscard]] std::string_view KeyAt(size_t index) const;
    [[nodiscard]] JsonNode ValueAt(size_t index) const;
    [[nodiscard]] std::vector<std::string> Keys() const;

    // Compact text of this node, for error lines (cut to maxLength).
    [[nodiscard]] std::string Dump(size_t maxLength = 80) const;

private:
    friend class JsonDocument;
    friend class JsonOut;
    JsonNode(const ReadTree* tree, uint32_t index) : _tree(tree), _index(index) {}
    [[nodiscard]] const auto& N() const;
    const ReadTree* _tree = nullptr;
    uint32_t _index = 0;
};

class JsonOut {
public:
    void SetNull();
    void SetBool(bool value);
    void SetInteger(int64_t value);
    void SetNumber(double value);
    void SetString(std::string_view value);
    // Turns this value into an object (if needed) and returns its member.
    JsonOut Member(std::string_view key);
    // Turns this value into an array (if needed) and returns a new last element.
    JsonOut Append();
    void MakeArray();
    void MakeObject();
    // Copies a node of another document here.
    void Copy(const JsonNode& node);

private:
    friend class JsonDocument;
    explicit JsonOut(void* value) : _value(value) {}
    void* _value;
};

// Owns a parsed document (read through Root) or one being built (written through RootOut).
class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    // Parses text; on failure returns none and describes the problem (line and column) in `error`.
    [[nodiscard]] static std::optional<JsonDocument> Parse(std::string_view text, std::string* error = nullptr);

    [[nodiscard]] JsonNode Root() const;
    [[nodiscard]] JsonOut RootOut();
    // Indented with four spaces, as files in assets/ are written.
    [[nodiscard]] std::string Text(bool indented = true) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Platform
