/*
 * Turns JSON text into a compact read-only tree and builds or writes JSON back out through
 * nlohmann's ordered_json. Parse feeds the library's SAX events to a builder that fills a
 * ReadTree, and JsonNode is then a pointer to that tree plus a node index. Writing goes another
 * way: JsonOut holds an untyped pointer to an ordered_json value and changes it in place. A
 * document holds both forms and a flag that says which is current; Root and RootOut convert
 * between them when the other side is asked for, so fetch the handle again after switching between
 * reading and writing.
 */
#include "platform/assets/json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace Platform {

using Json = nlohmann::ordered_json;

// Parsed documents live in one flat tree: every node in one array, the items of each array and
// object side by side, every text in one buffer. Loading a level parses thousands of small
// objects; this keeps that to a handful of allocations.
struct ReadTree {
    // Integer and Unsigned are separate because the parser reports them so: -5 arrives as a signed
    // number, 5 as an unsigned one. Code that asks for a whole number has to accept both.
    enum class Kind : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };
    struct Node {
        Kind Type = Kind::Null;
        uint32_t First = 0;  // String: offset in Chars; Array: offset in Items; Object: offset in Members
        uint32_t Count = 0;  // String: length; Array / Object: number of items
        // Type decides which of these may be read. Strings, arrays and objects use First and Count
        // instead and leave this at zero.
        union {
            bool Bool;
            int64_t Integer;
            uint64_t Unsigned;
            double Float;
        };
        Node() : Integer(0) {}
    };
    // The key lies in Chars and Value is an index into Nodes. Offsets and indexes are used
    // throughout instead of pointers because the arrays reallocate while the tree grows.
    struct Member {
        uint32_t KeyOffset;
        uint32_t KeyLength;
        uint32_t Value;
    };
    // A container is added when it opens, so it stands before its children and the root is node 0.
    std::vector<Node> Nodes;
    // Holds indexes into Nodes. The children of one array are not neighbours in Nodes when one of
    // them is itself a container, since its own children come in between; here they are side by
    // side.
    std::vector<uint32_t> Items;
    std::vector<Member> Members;
    // String values and keys one after another in the order they were read, without terminators,
    // so a text can only be found by its offset and length.
    std::string Chars;

    [[nodiscard]] std::string_view Text(uint32_t offset, uint32_t length) const {
        return std::string_view(Chars).substr(offset, length);
    }
};

namespace {

// Bounds the number of containers open at once: the 256th level is accepted, the 257th refused.
// DumpNode and ToJson recurse once per level, so this also bounds their stack use on parsed trees.
constexpr int kMaxDepth = 256;

// Builds a ReadTree from the parser's events.
class TreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit TreeBuilder(ReadTree& tree) : _tree(tree) {}

    bool null() { return Value(ReadTree::Node()); }
    bool boolean(bool value) {
        ReadTree::Node n;
        n.Type = ReadTree::Kind::Bool;
        n.Bool = value;
        return Value(n);
    }
    bool number_integer(number_integer_t value) {
        ReadTree::Node n;
        n.Type = ReadTree::Kind::Integer;
        n.Integer = value;
        return Value(n);
    }
    bool number_unsigned(number_unsigned_t value) {
        ReadTree::Node n;
        n.Type = ReadTree::Kind::Unsigned;
        n.Unsigned = value;
        return Value(n);
    }
    bool number_float(number_float_t value, const string_t&) {
        ReadTree::Node n;
        n.Type = ReadTree::Kind::Float;
        n.Float = value;
        return Value(n);
    }
    bool string(string_t& value) {
        ReadTree::Node n;
        n.Type = ReadTree::Kind::String;
        n.First = static_cast<uint32_t>(_tree.Chars.size());
        n.Count = static_cast<uint32_t>(value.size());
        _tree.Chars += value;
        return Value(n);
    }
    // The SAX interface requires this handler, but JSON text has no binary values.
    bool binary(binary_t&) { return Value(ReadTree::Node()); }
    bool start_object(std::size_t) { return Open(ReadTree::Kind::Object); }
    bool start_array(std::size_t) { return Open(ReadTree::Kind::Array); }
    // Checks the name against the members already collected for the innermost open object, then
    // stores it and remembers where it lies until its value arrives. Returning false makes the
    // parser stop; Parse finds the reason in DuplicateKey.
    bool key(string_t& key) {
        // A second member of the same name would silently win over the first: refuse it.
        const size_t first = _frames.back().ScratchStart;
        // Members of enclosing objects lie below the frame's start in the same scratch array, so
        // only those from there on belong to this object.
        const size_t count = _memberScratch.size() - first;
        bool repeated = false;
        if (count < kIndexKeysFrom) {
            for (size_t i = first; i < _memberScratch.size() && !repeated; ++i)
                repeated = _tree.Text(_memberScratch[i].KeyOffset, _memberScratch[i].KeyLength) == key;
        } else {
            // The object being read is the last frame, so its depth is the number of frames less
            // one. Close clears the set of that same depth.
            std::unordered_set<std::string>& seen = KeysOf(_frames.size() - 1, first);
            repeated = !seen.insert(key).second;
        }
        if (repeated) {
            _duplicateKey = key;
            return false;
        }
        // One pending key is enough: Attach uses it as soon as the value or the opening container
        // arrives, before a nested object can read a key of its own.
        _pendingKeyOffset = static_cast<uint32_t>(_tree.Chars.size());
        _pendingKeyLength = static_cast<uint32_t>(key.size());
        _tree.Chars += key;
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // Records where and why the text is malformed. It is not called when a handler here returns
    // false, which is why a repeated key and excess depth have their own fields.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        _errorPosition = position;
        _error = error.what();
        return false;
    }

    [[nodiscard]] const std::optional<std::string>& DuplicateKey() const { return _duplicateKey; }
    [[nodiscard]] size_t ErrorPosition() const { return _errorPosition; }
    [[nodiscard]] bool TooDeep() const { return _tooDeep; }
    [[nodiscard]] const std::string& ErrorText() const { return _error; }

private:
    struct Frame {
        // Index of the container in Nodes. A reference would dangle once a child makes Nodes
        // reallocate.
        uint32_t Node;
        size_t ScratchStart;
    };

    // Objects up to this many members are searched for a repeated key; bigger ones get an index.
    static constexpr size_t kIndexKeysFrom = 32;
    // Returns the set of names for the object at this depth, filling it from the scratch members
    // on first use. With 32 members already read, the 33rd key copies those 32 names in; later
    // keys find the set filled and cost one lookup each. Sets are kept by depth because a big
    // object can contain another big one while both are open.
    std::unordered_set<std::string>& KeysOf(size_t depth, size_t first) {
        if (_keyIndex.size() <= depth) _keyIndex.resize(depth + 1);
        std::unordered_set<std::string>& seen = _keyIndex[depth];
        if (seen.empty())
            for (size_t i = first; i < _memberScratch.size(); ++i)
                seen.emplace(_tree.Text(_memberScratch[i].KeyOffset, _memberScratch[i].KeyLength));
        return seen;
    }

    // Adds a finished value, or a container that is just opening, to the current container.
    bool Value(const ReadTree::Node& node) {
        const auto index = static_cast<uint32_t>(_tree.Nodes.size());
        _tree.Nodes.push_back(node);
        Attach(index);
        return true;
    }
    void Attach(uint32_t index) {
        // Only the root has no parent; it is found by being node 0.
        if (_frames.empty()) return;
        const ReadTree::Node& parent = _tree.Nodes[_frames.back().Node];
        if (parent.Type == ReadTree::Kind::Object) {
            _memberScratch.push_back({_pendingKeyOffset, _pendingKeyLength, index});
        } else {
            _itemScratch.push_back(index);
        }
    }
    // Adds the container with no contents yet; Close fills in First and Count once they are known.
    bool Open(ReadTree::Kind kind) {
        if (static_cast<int>(_frames.size()) >= kMaxDepth) {
            _tooDeep = true;
            return false;
        }
        ReadTree::Node node;
        node.Type = kind;
        const auto index = static_cast<uint32_t>(_tree.Nodes.size());
        _tree.Nodes.push_back(node);
        // Must come before the frame is pushed, or the container would be attached to itself. It
        // also puts the container's own entry below the ScratchStart taken next, so that entry
        // stays with the parent.
        Attach(index);
        _frames.push_back({index, kind == ReadTree::Kind::Object ? _memberScratch.size() : _itemScratch.size()});
        return true;
    }
    // Moves the finished container's children from scratch to their final place, in one run. Inner
    // containers close first and take their entries away, so what remains from ScratchStart on
    // belongs to this one. For [1,[2,3]] the nodes are 0 to 4 in reading order: the inner array
    // moves 3,4 into Items and gets First 0, Count 2; then the outer moves 1,2 behind them and
    // gets First 2, Count 2.
    bool Close() {
        const Frame frame = _frames.back();
        _frames.pop_back();
        ReadTree::Node& node = _tree.Nodes[frame.Node];
        if (node.Type == ReadTree::Kind::Object) {
            // The frame is already popped, so the frame count equals this object's depth. Without
            // clearing, the next big object at this depth would find the set filled and have names
            // refused that only the previous one used.
            if (_frames.size() < _keyIndex.size()) _keyIndex[_frames.size()].clear();
            node.First = static_cast<uint32_t>(_tree.Members.size());
            node.Count = static_cast<uint32_t>(_memberScratch.size() - frame.ScratchStart);
            _tree.Members.insert(_tree.Members.end(), _memberScratch.begin() + static_cast<std::ptrdiff_t>(frame.ScratchStart),
                                 _memberScratch.end());
            _memberScratch.resize(frame.ScratchStart);
        } else {
            node.First = static_cast<uint32_t>(_tree.Items.size());
            node.Count = static_cast<uint32_t>(_itemScratch.size() - frame.ScratchStart);
            _tree.Items.insert(_tree.Items.end(), _itemScratch.begin() + static_cast<std::ptrdiff_t>(frame.ScratchStart),
                               _itemScratch.end());
            _itemScratch.resize(frame.ScratchStart);
        }
        return true;
    }

    ReadTree& _tree;
    std::vector<Frame> _frames;
    // The two scratch arrays work as stacks shared by all open containers, each owning the stretch
    // from its ScratchStart up to that of the next container of its sort inside it.
    std::vector<uint32_t> _itemScratch;
    std::vector<ReadTree::Member> _memberScratch;
    uint32_t _pendingKeyOffset = 0;
    uint32_t _pendingKeyLength = 0;
    size_t _errorPosition = 0;
    std::string _error;
    bool _tooDeep = false;
    std::optional<std::string> _duplicateKey;
    std::vector<std::unordered_set<std::string>> _keyIndex;  // by depth, for big objects only
};

// Appends the compact text of a node and everything below it, straight from the tree without
// building an ordered_json for the containers.
void DumpNode(const ReadTree& tree, uint32_t index, std::string& out) {
    const ReadTree::Node& n = tree.Nodes[index];
    switch (n.Type) {
        case ReadTree::Kind::Null: out += "null"; break;
        case ReadTree::Kind::Bool: out += n.Bool ? "true" : "false"; break;
        case ReadTree::Kind::Integer: out += std::to_string(n.Integer); break;
        case ReadTree::Kind::Unsigned: out += std::to_string(n.Unsigned); break;
        // The library's own writer keeps a float recognisable as one: 3.0 is written as 3.0, not
        // 3, and so reads back as Float.
        case ReadTree::Kind::Float: out += Json(n.Float).dump(); break;
        // Goes through the library for quoting and escaping. The replace handler puts U+FFFD in
        // place of invalid UTF-8, where the default would throw.
        case ReadTree::Kind::String: out += Json(std::string(tree.Text(n.First, n.Count))).dump(-1, ' ', false, Json::error_handler_t::replace); break;
        case ReadTree::Kind::Array:
            out += '[';
            for (uint32_t i = 0; i < n.Count; ++i) {
                if (i > 0) out += ',';
                DumpNode(tree, tree.Items[n.First + i], out);
            }
            out += ']';
            break;
        case ReadTree::Kind::Object:
            out += '{';
            for (uint32_t i = 0; i < n.Count; ++i) {
                const ReadTree::Member& m = tree.Members[n.First + i];
                if (i > 0) out += ',';
                out += Json(std::string(tree.Text(m.KeyOffset, m.KeyLength))).dump(-1, ' ', false, Json::error_handler_t::replace);
                out += ':';
                DumpNode(tree, m.Value, out);
            }
            out += '}';
            break;
    }
}

// Rebuilds a subtree as an ordered_json, which keeps members in the order they were read, so a
// file that is loaded, changed and saved keeps its layout of keys.
Json ToJson(const ReadTree& tree, uint32_t index) {
    const ReadTree::Node& n = tree.Nodes[index];
    switch (n.Type) {
        case ReadTree::Kind::Null: return nullptr;
        case ReadTree::Kind::Bool: return n.Bool;
        case ReadTree::Kind::Integer: return n.Integer;
        case ReadTree::Kind::Unsigned: return n.Unsigned;
        case ReadTree::Kind::Float: return n.Float;
        case ReadTree::Kind::String: return std::string(tree.Text(n.First, n.Count));
        case ReadTree::Kind::Array: {
            // Started explicitly as an array, since a default value is null and an empty [] would
            // come back as null. The object case does the same for {}.
            Json array = Json::array();
            for (uint32_t i = 0; i < n.Count; ++i) array.push_back(ToJson(tree, tree.Items[n.First + i]));
            return array;
        }
        case ReadTree::Kind::Object: {
            Json object = Json::object();
            for (uint32_t i = 0; i < n.Count; ++i) {
                const ReadTree::Member& m = tree.Members[n.First + i];
                object[std::string(tree.Text(m.KeyOffset, m.KeyLength))] = ToJson(tree, m.Value);
            }
            return object;
        }
    }
    return nullptr;
}

// The header declares JsonOut with a void pointer to keep the parser's type out of it; this is the
// one place that casts it back. The pointer must come from a Json value, as all those made below
// do.
Json& W(void* p) { return *static_cast<Json*>(p); }

}  // namespace

// ------------------------------------------------------------------ reading

const auto& JsonNode::N() const { return _tree->Nodes[_index]; }

// An invalid node, the result of a failed lookup, is not null: this is true only for a null
// written in the document. IsValid tells a missing member from a null one.
bool JsonNode::IsNull() const { return _tree != nullptr && N().Type == ReadTree::Kind::Null; }
bool JsonNode::IsBool() const { return _tree != nullptr && N().Type == ReadTree::Kind::Bool; }
bool JsonNode::IsNumber() const {
    if (_tree == nullptr) return false;
    const auto t = N().Type;
    return t == ReadTree::Kind::Integer || t == ReadTree::Kind::Unsigned || t == ReadTree::Kind::Float;
}
// Goes by how the number was stored, so 3.0 is not an integer here although AsInteger converts it
// to 3.
bool JsonNode::IsInteger() const {
    return _tree != nullptr && (N().Type == ReadTree::Kind::Integer || N().Type == ReadTree::Kind::Unsigned);
}
bool JsonNode::IsString() const { return _tree != nullptr && N().Type == ReadTree::Kind::String; }
bool JsonNode::IsArray() const { return _tree != nullptr && N().Type == ReadTree::Kind::Array; }
bool JsonNode::IsObject() const { return _tree != nullptr && N().Type == ReadTree::Kind::Object; }

const char* JsonNode::KindName() const {
    if (_tree == nullptr) return "nothing";
    switch (N().Type) {
        case ReadTree::Kind::Null: return "null";
        case ReadTree::Kind::Bool: return "a boolean";
        case ReadTree::Kind::Integer:
        case ReadTree::Kind::Unsigned:
        case ReadTree::Kind::Float: return "a number";
        case ReadTree::Kind::String: return "a string";
        case ReadTree::Kind::Array: return "an array";
        case ReadTree::Kind::Object: return "an object";
    }
    return "a value";
}

std::optional<bool> JsonNode::AsBool() const {
    if (!IsBool()) return std::nullopt;
    return N().Bool;
}

// Gives the value only when an int64_t can hold it exactly, whichever of the three number kinds it
// was stored as.
std::optional<int64_t> JsonNode::AsInteger() const {
    if (_tree == nullptr) return std::nullopt;
    const ReadTree::Node& n = N();
    switch (n.Type) {
        case ReadTree::Kind::Integer: return n.Integer;
        case ReadTree::Kind::Unsigned:
            // The upper half of the unsigned range does not fit: 9223372036854775808, one above
            // INT64_MAX, gives none instead of wrapping to a negative number.
            if (n.Unsigned > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
            return static_cast<int64_t>(n.Unsigned);
        // The limits lie just inside the int64_t range of about ±9.223e18, because casting a
        // double outside that range is undefined behaviour. Whole floats beyond ±9.2e18 therefore
        // give none.
        case ReadTree::Kind::Float:
            // 3.0 is a whole number; 3.5 is not.
            if (n.Float >= -9.2e18 && n.Float <= 9.2e18 && std::floor(n.Float) == n.Float) return static_cast<int64_t>(n.Float);
            return std::nullopt;
        default: return std::nullopt;
    }
}

// Accepts all three number kinds. Integers beyond 2^53 may be rounded, as a double has no more
// digits; use AsInteger where each one counts.
std::optional<double> JsonNode::AsNumber() const {
    if (_tree == nullptr) return std::nullopt;
    const ReadTree::Node& n = N();
    switch (n.Type) {
        case ReadTree::Kind::Integer: return static_cast<double>(n.Integer);
        case ReadTree::Kind::Unsigned: return static_cast<double>(n.Unsigned);
        case ReadTree::Kind::Float: return n.Float;
        default: return std::nullopt;
    }
}

std::optional<std::string> JsonNode::AsString() const {
    if (!IsString()) return std::nullopt;
    return std::string(_tree->Text(N().First, N().Count));
}

std::optional<std::string_view> JsonNode::AsStringView() const {
    if (!IsString()) return std::nullopt;
    return _tree->Text(N().First, N().Count);
}

// Zero for scalars and invalid nodes, so a loop over the size simply does not run for them.
size_t JsonNode::Size() const {
    if (_tree == nullptr) return 0;
    const ReadTree::Node& n = N();
    return n.Type == ReadTree::Kind::Array || n.Type == ReadTree::Kind::Object ? n.Count : 0;
}

// A wrong kind or index gives an invalid node, and the accessors accept those in turn. Lookups can
// thus be chained and only the final result tested.
JsonNode JsonNode::At(size_t index) const {
    if (!IsArray() || index >= N().Count) return JsonNode();
    return JsonNode(_tree, _tree->Items[N().First + index]);
}

// An out-of-range index gives an empty view, which looks the same as a member whose name is empty;
// compare with Size() to tell them apart.
std::string_view JsonNode::KeyAt(size_t index) const {
    if (!IsObject() || index >= N().Count) return {};
    const ReadTree::Member& m = _tree->Members[N().First + index];
    return _tree->Text(m.KeyOffset, m.KeyLength);
}

JsonNode JsonNode::ValueAt(size_t index) const {
    if (!IsObject() || index >= N().Count) return JsonNode();
    return JsonNode(_tree, _tree->Members[N().First + index].Value);
}

// Searches linearly from the last member, comparing whole names, so the cost grows with the size
// of the object. For repeated access to a big one, walk it with KeyAt and ValueAt instead. The
// loop tests before it decrements, so an empty object ends at once without the unsigned counter
// wrapping.
JsonNode JsonNode::Get(std::string_view key) const {
    if (!IsObject()) return JsonNode();
    const ReadTree::Node& n = N();
    // Later duplicates win, as when the document is read into a map.
    for (uint32_t i = n.Count; i-- > 0;) {
        const ReadTree::Member& m = _tree->Members[n.First + i];
        if (_tree->Text(m.KeyOffset, m.KeyLength) == key) return JsonNode(_tree, m.Value);
    }
    return JsonNode();
}

std::vector<std::string> JsonNode::Keys() const {
    std::vector<std::string> keys;
    // Size() counts array items too; the IsObject test keeps an array from yielding a list of
    // empty names.
    for (size_t i = 0; i < Size() && IsObject(); ++i) keys.emplace_back(KeyAt(i));
    return keys;
}

// Renders the whole subtree before cutting it, so a call on a large node costs its full size
// however small maxLength is. The limit counts bytes and the ellipsis comes on top of it.
std::string JsonNode::Dump(size_t maxLength) const {
    if (_tree == nullptr) return "nothing";
    std::string text;
    DumpNode(*_tree, _index, text);
    if (text.size() > maxLength) text = text.substr(0, maxLength) + "…";
    return text;
}

// ------------------------------------------------------------------ writing

void JsonOut::SetNull() { W(_value) = nullptr; }
void JsonOut::SetBool(bool value) { W(_value) = value; }
void JsonOut::SetInteger(int64_t value) { W(_value) = value; }
void JsonOut::SetNumber(double value) {
    // JSON has no NaN or infinity; write null rather than an unreadable file.
    if (!std::isfinite(value)) W(_value) = nullptr;
    else W(_value) = value;
}
void JsonOut::SetString(std::string_view value) { W(_value) = std::string(value); }

// A value of another kind is discarded and replaced by an empty object. An existing member is
// returned as it is, a new one starts as null. ordered_json keeps members in a vector, so adding
// another member to the same object can move them: finish writing through a returned handle before
// asking for the next new sibling.
JsonOut JsonOut::Member(std::string_view key) {
    Json& v = W(_value);
    if (!v.is_object()) v = Json::object();
    return JsonOut(&v[std::string(key)]);
}

// The new element is null until something is written through the handle. The next Append to the
// same array may move its elements, so fill each one before adding another.
JsonOut JsonOut::Append() {
    Json& v = W(_value);
    if (!v.is_array()) v = Json::array();
    v.push_back(nullptr);
    return JsonOut(&v.back());
}

// Needed for arrays that may end up empty: without an Append the value would stay null. An array
// that is already there keeps its elements.
void JsonOut::MakeArray() {
    if (!W(_value).is_array()) W(_value) = Json::array();
}

void JsonOut::MakeObject() {
    if (!W(_value).is_object()) W(_value) = Json::object();
}

// An invalid node writes null. Otherwise the whole subtree is rebuilt here, so the result does not
// depend on the source document afterwards.
void JsonOut::Copy(const JsonNode& node) {
    if (node._tree == nullptr) W(_value) = nullptr;
    else W(_value) = ToJson(*node._tree, node._index);
}

// ------------------------------------------------------------------ documents

struct JsonDocument::Impl {
    ReadTree Tree;      // what was parsed
    Json Built;         // what is being written
    // True when Tree is current, false when Built is. Text and Root go by this flag, so whatever
    // changes one side has to set it.
    bool Parsed = false;
};

JsonDocument::JsonDocument() : _impl(std::make_unique<Impl>()) {}
// The destructor and moves are defined here because unique_ptr needs the complete Impl to delete
// it.
JsonDocument::~JsonDocument() = default;
// Only the pointer to Impl moves; Tree and Built keep their addresses, so nodes and writers taken
// earlier still point into the document's new owner.
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

std::optional<JsonDocument> JsonDocument::Parse(std::string_view text, std::string* error) {
    // The parser takes a NUL byte for the end of the text, so "{}\0anything" would pass; JSON
    // text never holds one (inside strings it is written \u0000).
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        if (error != nullptr) {
            const auto before = text.substr(0, nul);
            const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
            const size_t lineStart = before.rfind('\n');
            const size_t column = nul - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
            *error = "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                     ": a NUL byte (text after the value, or a file that is not text)";
        }
        return std::nullopt;
    }
    JsonDocument document;
    ReadTree& tree = document._impl->Tree;
    // Rough estimates to avoid most regrowth: 800 bytes of text reserve 104 nodes and 400
    // characters. A denser document just makes the arrays grow.
    tree.Nodes.reserve(text.size() / 8 + 4);
    tree.Chars.reserve(text.size() / 2);
    TreeBuilder builder(tree);
    bool ok = false;
    try {
        // The last two arguments make the parser strict: text after the value is an error, and
        // comments are not accepted.
        ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true, false);
    } catch (const std::exception& e) {
        ok = false;
        if (error != nullptr) *error = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
    // This and the depth check must come before the general failure below. The builder stopped the
    // parse itself in these cases, so there is no error text and they would be reported as an
    // empty document.
    if (builder.DuplicateKey()) {
        if (error != nullptr) *error = "not valid JSON: the key \"" + *builder.DuplicateKey() + "\" appears twice in one object";
        return std::nullopt;
    }
    if (builder.TooDeep()) {
        if (error != nullptr) *error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    }
    if (!ok || tree.Nodes.empty()) {
        if (error != nullptr) {
            // Turn the byte offset into a line and column a designer can find.
            size_t line = 1;
            size_t column = 1;
            const size_t end = std::min(builder.ErrorPosition(), text.size());
            for (size_t i = 0; i + 1 < end; ++i) {
                if (text[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            std::string what = builder.ErrorText().empty() ? "empty document" : builder.ErrorText();
            // Drops the library's bracketed exception name in front. That name is spelled
            // parse_error with an underscore, so the search does not stop there.
            const size_t at = what.find("parse error");
            if (at != std::string::npos) what = what.substr(at);
            *error = "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        }
        return std::nullopt;
    }
    document._impl->Parsed = true;
    return document;
}

// Although const, this may replace Tree and set Parsed, because constness does not reach through
// the unique_ptr. An empty new document is built as null and so reads back as a null node. The
// result is invalid if the written text does not parse, for example when it was built deeper than
// kMaxDepth.
JsonNode JsonDocument::Root() const {
    if (!_impl->Parsed) {
        // A built document read back: parse what it would write.
        auto reparsed = Parse(_impl->Built.dump());
        if (!reparsed) return JsonNode();
        // Tree keeps its address but gets new contents, so nodes taken before the document was
        // rewritten now index into a different tree and must be fetched again.
        _impl->Tree = std::move(reparsed->_impl->Tree);
        _impl->Parsed = true;
    }
    return JsonNode(&_impl->Tree, 0);
}

// Clears Parsed, which makes the next Root or Text use what was written. After a call to Root, get
// a new JsonOut here before writing on; changes through an old one would not show while Parsed is
// true.
JsonOut JsonDocument::RootOut() {
    // A null Built means that nothing has been converted yet, so the parsed tree is copied on the
    // first write. Later calls keep Built, which still matches a Tree that Root parsed from it.
    if (_impl->Parsed && _impl->Built.is_null()) _impl->Built = ToJson(_impl->Tree, 0);
    _impl->Parsed = false;
    return JsonOut(&_impl->Built);
}

std::string JsonDocument::Text(bool indented) const {
    // Compact text comes straight from the tree. DumpNode cannot indent, so the indented form has
    // to be converted first. Only the indented form ends with a newline.
    if (_impl->Parsed) {
        if (!indented) {
            std::string text;
            DumpNode(_impl->Tree, 0, text);
            return text;
        }
        return ToJson(_impl->Tree, 0).dump(4, ' ', false, Json::error_handler_t::replace) + "\n";
    }
    return _impl->Built.dump(indented ? 4 : -1, ' ', false, Json::error_handler_t::replace) + (indented ? "\n" : "");
}

}  // namespace Platform
