/*
 * Moves data between JSON content and C++ objects, driven by the list of fields each type
 * declares. Types registered by name are kept in one process-wide registry, while plain records
 * carry a description of their own. ReadFields walks a JSON object, finds the field for each key
 * and passes the value to that field's codec, which stores a converted value or reports to the
 * ReadContext. The context holds a stack of path steps, so an error names the exact spot, and it
 * collects problems instead of throwing, so one read can report several. WriteFields runs the same
 * field list in the other direction.
 */
#include "platform/assets/reflection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/assets/asset_store.h"
#include "platform/core/log.h"

namespace Platform {

// ------------------------------------------------------------------ registry

namespace {
// Types owns the descriptions through unique_ptr, so the references and pointers handed out stay
// valid when the vector grows. ByName only points into it; std::less<> lets it be searched with a
// string_view without building a string.
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> Types;
    std::map<std::string, const TypeInfo*, std::less<>> ByName;
};

// Built on first use. Registration runs from static initialisers in many .cpp files, whose order
// is not fixed, so a plain global could be used before it was constructed.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

// A linear, case-sensitive search. The returned pointer points into Fields and dies with any
// change to that vector.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const FieldInfo& field : Fields)
        if (field.Name == name) return &field;
    return nullptr;
}

const TypeInfo& TypeRegistry::Add(TypeInfo info) {
    auto& types = TheRegistry().Types;
    // In a component entry "type" names the component and "enabled" its switch; a field under
    // either name could never be read from a file.
    for (const FieldInfo& field : info.Fields) {
        // "type" is reserved for every kind, "enabled" only for components, so an asset may have a
        // field named "enabled". The clash is only logged; the type is still registered.
        const bool reserved = field.Name == "type" || (info.Kind == TypeKind::Component && field.Name == "enabled");
        if (reserved)
            Log::Error(Format("Reflection: field '{0}' of {1} can never be read from content; give it another name",
                              field.Name, info.Name));
    }
    if (const TypeInfo* existing = Find(info.Name)) {
        // Two types under one content name would make files ambiguous; the first one stays.
        if (*existing->Type != *info.Type)
            Log::Error(Format("Reflection: two types are registered as '{0}'; the second is ignored", info.Name));
        // Registering the same type twice is silent and returns the first entry. A different type
        // under a taken name also gets the first type's description back, so the caller must not
        // assume the result describes its own type.
        return *existing;
    }
    types.push_back(std::make_unique<TypeInfo>(std::move(info)));
    // The name is taken from the stored entry because `info` was moved from on the line before.
    TheRegistry().ByName[types.back()->Name] = types.back().get();
    return *types.back();
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    const auto& byName = TheRegistry().ByName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

// Finds the exact type only; a base class does not match its derived types. The type_info objects
// are compared by value, since one type is not guaranteed a single type_info address.
const TypeInfo* TypeRegistry::Find(const std::type_info& type) {
    for (const auto& t : TheRegistry().Types)
        if (*t->Type == type) return t.get();
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> all;
    for (const auto& type : TheRegistry().Types) all.push_back(type.get());
    // Registration order follows static initialisation and can differ between builds; sorting
    // gives callers a repeatable order. Names are unique here because Add refuses a second type
    // under the same name.
    std::sort(all.begin(), all.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->Name < b->Name; });
    return all;
}

// ------------------------------------------------------------------ context

std::string ContentProblem::ToString() const {
    // The path is left out for a problem at the root of the file, so the line reads "file:
    // message" instead of holding an empty part.
    std::string text = File;
    if (!JsonPath.empty()) text += ": " + JsonPath;
    return text + ": " + Message;
}

// Joins the open steps: "objects", "[2]", "speed" become "objects[2].speed". Index steps carry
// their own brackets and get no dot; the empty() test comes first because a JSON key may be empty
// and front() would then be undefined.
std::string ReadContext::JsonPath() const {
    std::string path;
    for (const std::string& step : _path) {
        if (!step.empty() && step.front() == '[') {
            path += step;
        } else {
            if (!path.empty()) path += '.';
            path += step;
        }
    }
    return path;
}

// The path is taken at the moment of the call, so an error must be reported while the Step for its
// place is still alive.
void ReadContext::Error(std::string_view message) {
    ContentProblem problem{_file, JsonPath(), std::string(message), false};
    if (!_quiet) Log::Error("Content: " + problem.ToString());
    // Moved into the list last, after the log line has used the problem's text.
    _problems.push_back(std::move(problem));
}

void ReadContext::ErrorAt(std::string jsonPath, std::string_view message) {
    ContentProblem problem{_file, std::move(jsonPath), std::string(message), false};
    if (!_quiet) Log::Error("Content: " + problem.ToString());
    _problems.push_back(std::move(problem));
}

// Recorded beside the errors but flagged, so HasErrors and Detail::ErrorCount pass over it.
void ReadContext::Warning(std::string_view message) {
    ContentProblem problem{_file, JsonPath(), std::string(message), true};
    if (!_quiet) Log::Warning("Content: " + problem.ToString());
    _problems.push_back(std::move(problem));
}

bool ReadContext::HasErrors() const {
    return std::any_of(_problems.begin(), _problems.end(), [](const ContentProblem& p) { return !p.IsWarning; });
}

// The key is copied, so the view need not outlive the call. Steps must end in the reverse order of
// their creation, since the destructor pops whatever is last; keeping them as scoped locals
// ensures this.
ReadContext::Step::Step(ReadContext& context, std::string_view key) : _context(context) {
    _context._path.emplace_back(key);
}

ReadContext::Step::Step(ReadContext& context, size_t index) : _context(context) {
    _context._path.push_back("[" + std::to_string(index) + "]");
}

// Runs on early returns too, so a codec can leave at any point without spoiling the path of later
// errors.
ReadContext::Step::~Step() { _context._path.pop_back(); }

Asset* ReadContext::LoadAsset(std::string_view path) { return AssetStore::Load(path, this); }

GameObject* ReadContext::LoadTemplate(std::string_view path) { return AssetStore::LoadTemplate(path, this); }

void ReadContext::ResolveLater(std::string objectPath, std::function<void(GameObject*)>) {
    // The base context has no object tree to search, so the callback is dropped and never runs.
    // The Ref codec has set its field to null before calling this, and null it stays.
    Error("'" + objectPath + "': object references only work inside scene and template files");
}

void WriteContext::WriteReference(const Object* object, JsonOut out) {
    // The cast gives null both for a null reference and for an object that is not an asset; those,
    // and assets without a path, are written as JSON null.
    const auto* asset = dynamic_cast<const Asset*>(object);
    if (asset != nullptr && !asset->AssetPath().empty()) {
        out.Member("asset").SetString(asset->AssetPath());
        return;
    }
    out.SetNull();
}

// ------------------------------------------------------------------ whole objects

void ReadFields(const TypeInfo& type, void* object, const JsonNode& node, ReadContext& context,
                std::initializer_list<std::string_view> reserved) {
    // `object` must be the pointer the type's Address functions expect: an Object* for components
    // and assets, the record itself otherwise. A wrong cast here would make them compute a wrong
    // field address.
    if (!node.IsObject()) {
        Detail::ReportUnexpected(node, "an object", context);
        return;
    }
    for (size_t i = 0; i < node.Size(); ++i) {
        const std::string_view key = node.KeyAt(i);
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
        // Lives to the end of this iteration, so whatever the codec reports carries this key in
        // its path.
        ReadContext::Step step(context, key);
        const FieldInfo* field = type.FindField(key);
        if (field == nullptr) {
            // Plain records have no name, because RecordInfo leaves it empty, hence the shorter
            // message. Reading goes on with the next member, so one pass reports every unknown
            // key.
            context.Error(type.Name.empty() ? "unknown field" : "unknown field of " + type.Name);
            continue;
        }
        if (field->Range) field->ReadRanged(node.ValueAt(i), field->Address(object), *field->Range, context);
        else field->Read(node.ValueAt(i), field->Address(object), context);
    }
}

std::string FieldRange::Describe() const {
    // Max is allowed in both wordings, matching FieldRange::Holds; only Min changes between
    // included and excluded.
    return AboveMin ? Format("above {0} and at most {1}", Min, Max) : Format("from {0} to {1}", Min, Max);
}

void Detail::ReportOutsideRange(double value, const FieldRange& range, ReadContext& context) {
    // The message holds because ReadRanged reads into a copy and assigns it to the field only
    // after the range check.
    context.Error(Format("{0} is out of range: must be {1}; the default is kept", value, range.Describe()));
}

// ReadRanged compares this count before and after a codec runs. A higher count means the codec has
// already reported a failure, so the half-read value is neither range-checked nor stored.
size_t Detail::ErrorCount(const ReadContext& context) {
    return static_cast<size_t>(std::count_if(context.Problems().begin(), context.Problems().end(),
                                             [](const ContentProblem& p) { return !p.IsWarning; }));
}

void WriteFields(const TypeInfo& type, const void* object, JsonOut out, WriteContext& context) {
    out.MakeObject();
    // Address serves reading as well and so takes a mutable pointer; the cast only finds the
    // field, which Write then receives as const. Members come out in the order Reflect declared
    // them.
    for (const FieldInfo& field : type.Fields)
        field.Write(field.Address(const_cast<void*>(object)), out.Member(field.Name), context);
}

// ------------------------------------------------------------------ plain codecs

void Detail::ReportUnexpected(const JsonNode& node, std::string_view wanted, ReadContext& context) {
    // Returns void so that a codec can report and leave in one statement, with its value
    // untouched.
    context.Error("expects " + std::string(wanted) + ", found " + node.KindName() + " " + node.Dump(40));
}

namespace {
template <class Int>
void ReadInteger(const JsonNode& node, Int& value, ReadContext& context) {
    const auto v = node.AsInteger();
    if (!v) return Detail::ReportUnexpected(node, "a whole number", context);
    // The lower limit is compared signed, the upper one unsigned so that it suits unsigned types
    // too. For uint32_t, -1 fails the first test (below 0) and 4294967296 the second. The `*v > 0`
    // guard keeps a negative number from turning into a huge unsigned one.
    if (*v < static_cast<int64_t>(std::numeric_limits<Int>::min()) ||
        (*v > 0 && static_cast<uint64_t>(*v) > static_cast<uint64_t>(std::numeric_limits<Int>::max()))) {
        context.Error("number " + std::to_string(*v) + " is out of range");
        return;
    }
    value = static_cast<Int>(*v);
}

// One number of a vector: a float within float range, or a whole number within int32 range (a
// cast of anything else would be undefined).
template <class Number>
bool ReadComponent(const JsonNode& node, Number& value, ReadContext& context) {
    // The element type of the vector picks the branch at compile time. A false result means the
    // error is already reported and ReadVector must stop.
    if constexpr (std::is_integral_v<Number>) {
        const auto v = node.AsInteger();
        if (!v) {
            Detail::ReportUnexpected(node, "a whole number", context);
            return false;
        }
        if (*v < std::numeric_limits<Number>::min() || *v > std::numeric_limits<Number>::max()) {
            context.Error("number " + std::to_string(*v) + " is out of range");
            return false;
        }
        value = static_cast<Number>(*v);
    } else {
        const auto v = node.AsNumber();
        if (!v) {
            Detail::ReportUnexpected(node, "a number", context);
            return false;
        }
        // Written as a negated <= so that NaN is refused too: every comparison with NaN is false.
        if (!(std::abs(*v) <= static_cast<double>(std::numeric_limits<Number>::max()))) {
            context.Error("number is too large for a float");
            return false;
        }
        value = static_cast<Number>(*v);
    }
    return true;
}

// Vectors read from [x, y, ...] or {"x": …, "y": …}.
template <int N, class V>
void ReadVector(const JsonNode& node, V& value, ReadContext& context) {
    static const char* const names[4] = {"x", "y", "z", "w"};
    // Works on a copy, so a failure halfway leaves the field as it was. Starting from the current
    // value also lets the object form be partial: {"y": 5} read over (1, 2, 3) gives (1, 5, 3).
    // The array form must have exactly N numbers.
    V result = value;
    if (node.IsArray()) {
        if (node.Size() != static_cast<size_t>(N))
            return context.Error("expects " + std::to_string(N) + " numbers, found " + std::to_string(node.Size()));
        for (int i = 0; i < N; ++i) {
            ReadContext::Step step(context, static_cast<size_t>(i));
            if (!ReadComponent(node.At(static_cast<size_t>(i)), result[i], context)) return;
        }
    } else if (node.IsObject()) {
        for (size_t m = 0; m < node.Size(); ++m) {
            const std::string_view key = node.KeyAt(m);
            // Only the first N names are tried, so "z" on a two-part vector stays at -1 and is
            // refused instead of indexing past the end.
            int axis = -1;
            for (int i = 0; i < N; ++i)
                if (key == names[i]) axis = i;
            if (axis < 0) return context.Error("unknown member '" + std::string(key) + "' of a vector");
            ReadContext::Step step(context, key);
            if (!ReadComponent(node.ValueAt(m), result[axis], context)) return;
        }
    } else {
        return Detail::ReportUnexpected(node, "a vector [x, y…]", context);
    }
    value = result;
}

template <int N, class V>
void WriteVector(const V& value, JsonOut out) {
    // Uses the array form, which ReadVector takes back with the same N.
    out.MakeArray();
    for (int i = 0; i < N; ++i) out.Append().SetNumber(static_cast<double>(value[i]));
}

// Gives 0 to 15 for either letter case, such as 12 for 'c' and 'C', and -1 for any other
// character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Like the other plain codecs, it leaves the value alone on a mismatch, so the default set in the
// C++ type survives bad content.
void FieldCodec<bool>::Read(const JsonNode& node, bool& value, ReadContext& context) {
    const auto v = node.AsBool();
    if (!v) return Detail::ReportUnexpected(node, "true or false", context);
    value = *v;
}
void FieldCodec<bool>::Write(const bool& value, JsonOut out, WriteContext&) { out.SetBool(value); }

void FieldCodec<int32_t>::Read(const JsonNode& node, int32_t& value, ReadContext& context) {
    ReadInteger(node, value, context);
}
void FieldCodec<int32_t>::Write(const int32_t& value, JsonOut out, WriteContext&) { out.SetInteger(value); }

void FieldCodec<uint32_t>::Read(const JsonNode& node, uint32_t& value, ReadContext& context) {
    ReadInteger(node, value, context);
}
void FieldCodec<uint32_t>::Write(const uint32_t& value, JsonOut out, WriteContext&) { out.SetInteger(value); }

void FieldCodec<int64_t>::Read(const JsonNode& node, int64_t& value, ReadContext& context) {
    ReadInteger(node, value, context);
}
void FieldCodec<int64_t>::Write(const int64_t& value, JsonOut out, WriteContext&) { out.SetInteger(value); }

void FieldCodec<float>::Read(const JsonNode& node, float& value, ReadContext& context) {
    const auto v = node.AsNumber();
    if (!v) return Detail::ReportUnexpected(node, "a number", context);
    // Must come before the cast: converting a double beyond float's range is undefined behaviour.
    if (std::abs(*v) > static_cast<double>(std::numeric_limits<float>::max()))
        return context.Error("number is too large for a float");
    value = static_cast<float>(*v);
}
void FieldCodec<float>::Write(const float& value, JsonOut out, WriteContext&) { out.SetNumber(value); }

void FieldCodec<double>::Read(const JsonNode& node, double& value, ReadContext& context) {
    const auto v = node.AsNumber();
    if (!v) return Detail::ReportUnexpected(node, "a number", context);
    value = *v;
}
void FieldCodec<double>::Write(const double& value, JsonOut out, WriteContext&) { out.SetNumber(value); }

void FieldCodec<std::string>::Read(const JsonNode& node, std::string& value, ReadContext& context) {
    // Not const, so the text can be moved into the field instead of copied.
    auto v = node.AsString();
    if (!v) return Detail::ReportUnexpected(node, "a text", context);
    value = std::move(*v);
}
void FieldCodec<std::string>::Write(const std::string& value, JsonOut out, WriteContext&) { out.SetString(value); }

void FieldCodec<Vector2>::Read(const JsonNode& node, Vector2& value, ReadContext& context) {
    ReadVector<2>(node, value, context);
}
void FieldCodec<Vector2>::Write(const Vector2& value, JsonOut out, WriteContext&) { WriteVector<2>(value, out); }

void FieldCodec<Vector3>::Read(const JsonNode& node, Vector3& value, ReadContext& context) {
    ReadVector<3>(node, value, context);
}
void FieldCodec<Vector3>::Write(const Vector3& value, JsonOut out, WriteContext&) { WriteVector<3>(value, out); }

// The whole-number elements send ReadVector down ReadComponent's integer branch, with its int32
// limits.
void FieldCodec<Vector2Int>::Read(const JsonNode& node, Vector2Int& value, ReadContext& context) {
    ReadVector<2>(node, value, context);
}
void FieldCodec<Vector2Int>::Write(const Vector2Int& value, JsonOut out, WriteContext&) { WriteVector<2>(value, out); }

void FieldCodec<Vector3Int>::Read(const JsonNode& node, Vector3Int& value, ReadContext& context) {
    ReadVector<3>(node, value, context);
}
void FieldCodec<Vector3Int>::Write(const Vector3Int& value, JsonOut out, WriteContext&) { WriteVector<3>(value, out); }

// Four numbers, or a colour text "#RRGGBB" / "#RRGGBBAA".
void FieldCodec<Vector4>::Read(const JsonNode& node, Vector4& value, ReadContext& context) {
    if (node.IsString()) {
        const std::string text = *node.AsString();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
            return context.Error("colour '" + text + "' is not #RRGGBB or #RRGGBBAA");
        // Alpha starts at 1, so #RRGGBB gives an opaque colour.
        float channels[4] = {0.f, 0.f, 0.f, 1.f};
        // Each pass reads the two digits after position i, skipping the '#'. For "#FF8000", i = 0
        // gives 255 / 255 = 1, i = 2 gives 128 / 255, about 0.502, and i = 4 gives 0; i = 6 ends
        // the loop. With nine characters, i = 6 also fills channel 3, the alpha.
        for (size_t i = 0; i + 1 < text.size(); i += 2) {
            const int hi = HexDigit(text[i + 1]);
            const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) return context.Error("colour '" + text + "' has a digit that is not hexadecimal");
            channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        value = Vector4(channels[0], channels[1], channels[2], channels[3]);
        return;
    }
    ReadVector<4>(node, value, context);
}
void FieldCodec<Vector4>::Write(const Vector4& value, JsonOut out, WriteContext&) { WriteVector<4>(value, out); }

// Euler degrees [x, y, z] (as content is authored) or a quaternion {"x","y","z","w"} / [x, y, z, w].
void FieldCodec<Quaternion>::Read(const JsonNode& node, Quaternion& value, ReadContext& context) {
    // The element count decides the meaning: three numbers are Euler angles, while four numbers or
    // an object are quaternion parts.
    if (node.IsArray() && node.Size() == 3) {
        Vector3 euler{0.f};
        ReadVector<3>(node, euler, context);
        value = Math::Euler(euler);
        return;
    }
    // Starts from the current rotation, so an object may name only some parts and a failed read
    // leaves q unchanged.
    Vector4 q(value.x, value.y, value.z, value.w);
    ReadVector<4>(node, q, context);
    // The quaternion constructor takes w first, while content and Vector4 keep it last.
    const Quaternion result(q.w, q.x, q.y, q.z);
    // Parts this close to zero describe no rotation, so they are refused before scaling. Other
    // lengths are accepted: [0, 0, 0, 2] becomes (0, 0, 0, 1).
    if (glm::length(result) < 1e-6f) return context.Error("rotation has zero length");
    value = glm::normalize(result);
}
void FieldCodec<Quaternion>::Write(const Quaternion& value, JsonOut out, WriteContext&) {
    // Written as three numbers, which Read recognises as Euler angles by their count.
    WriteVector<3>(Math::ToEuler(value), out);
}

void FieldCodec<Guid>::Read(const JsonNode& node, Guid& value, ReadContext& context) {
    const auto text = node.AsString();
    if (!text) return Detail::ReportUnexpected(node, "a GUID text", context);
    const auto guid = Guid::Parse(*text);
    if (!guid) return context.Error("'" + *text + "' is not a GUID");
    value = *guid;
}
void FieldCodec<Guid>::Write(const Guid& value, JsonOut out, WriteContext&) { out.SetString(value.ToString()); }

// On false the map codec skips this entry and goes on with the remaining keys.
bool MapKey<Guid>::Parse(const std::string& text, Guid& key, ReadContext& context) {
    const auto guid = Guid::Parse(text);
    if (!guid) {
        context.Error("key '" + text + "' is not a GUID");
        return false;
    }
    key = *guid;
    return true;
}

// ------------------------------------------------------------------ enums, refs, polymorphic

bool Detail::ReadEnumValue(const JsonNode& node, int64_t& value,
                           const std::vector<std::pair<int64_t, std::string_view>>& names, ReadContext& context) {
    // Text is matched by exact name. On failure the message lists the known names; that part is
    // dropped when the enumeration has none, and then no text can match.
    if (const auto text = node.AsString()) {
        for (const auto& [v, name] : names) {
            if (name == *text) {
                value = v;
                return true;
            }
        }
        std::string known;
        for (const auto& [v, name] : names) known += (known.empty() ? "" : ", ") + std::string(name);
        context.Error("unknown value '" + *text + "'" + (known.empty() ? "" : " (one of: " + known + ")"));
        return false;
    }
    if (const auto number = node.AsInteger()) {
        // Without declared names there is nothing to check against, so any integer is taken. With
        // names, only listed numbers pass: if 0 and 1 are named, 2 is an error.
        if (names.empty()) {
            value = *number;
            return true;
        }
        for (const auto& [v, name] : names) {
            if (v == *number) {
                value = v;
                return true;
            }
        }
        context.Error("no value is numbered " + std::to_string(*number));
        return false;
    }
    ReportUnexpected(node, "a value name", context);
    return false;
}

void Detail::WriteEnumValue(int64_t value, const std::vector<std::pair<int64_t, std::string_view>>& names, JsonOut out) {
    // If two names share a value, the one listed first is written.
    for (const auto& [v, name] : names) {
        if (v == value) {
            out.SetString(name);
            return;
        }
    }
    // An enumeration without names always ends here, and ReadEnumValue accepts the number back.
    out.SetInteger(value);
}

Detail::RefKind Detail::ReadRefNode(const JsonNode& node, std::string& path, ReadContext& context) {
    // None means a deliberate null, while Invalid means the error is already reported, so callers
    // return on it without a second message. `path` is set only for the other three kinds.
    if (node.IsNull()) return RefKind::None;
    // Exactly one member is required, so an object holding both "ref" and "asset" is refused
    // rather than one being picked silently.
    if (node.IsObject() && node.Size() == 1) {
        static const std::pair<const char*, RefKind> kinds[] = {
            {"ref", RefKind::Object}, {"template", RefKind::Template}, {"asset", RefKind::Asset}};
        for (const auto& [key, kind] : kinds) {
            const JsonNode target = node.Get(key);
            if (!target.IsValid()) continue;
            auto text = target.AsString();
            if (!text || text->empty()) {
                ReportUnexpected(target, "a path", context);
                return RefKind::Invalid;
            }
            path = std::move(*text);
            return kind;
        }
    }
    ReportUnexpected(node, "a reference {\"ref\"|\"template\"|\"asset\": \"path\"} or null", context);
    return RefKind::Invalid;
}

// Sets `name` only on success. Whether a type of that name exists is left to the caller, which
// looks it up among the interface's implementers.
bool Detail::ReadTypeName(const JsonNode& node, std::string& name, ReadContext& context) {
    if (!node.IsObject()) {
        ReportUnexpected(node, "an object with a \"type\"", context);
        return false;
    }
    const auto type = node.Get("type").AsString();
    if (!type) {
        context.Error("has no \"type\" naming what it is");
        return false;
    }
    name = *type;
    return true;
}

// Serves both polymorphic records and ClassRef. The interface name is left out of the message:
// callers pass typeid(...).name(), whose text depends on the compiler.
void Detail::ReportUnknownImplementer(std::string_view name, std::string_view, ReadContext& context) {
    context.Error("unknown type '" + std::string(name) + "' here");
}

}  // namespace Platform
