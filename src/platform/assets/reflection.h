#pragma once
// One reflection system for everything authored in content files. A type lists its serialized
// fields once, in a static Reflect function:
//
//     void Booster::Reflect(Platform::Reflector& r) {
//         Super::Reflect(r);                       // the base class's fields first
//         r.Field("settings", &Booster::settings);
//     }
//     IRONVALE_REGISTER_COMPONENT(Ironvale::Booster)   // at global scope, in the .cpp
//
// and the same description reads scenes, templates and assets, writes plain data files and lets
// check-content validate every file. Supported field types: bool, int32_t, uint32_t, float,
// double, std::string, Vector2/3/4 (colours too), Quaternion, Guid, enumerations (by name, or by
// value), std::vector, std::array, std::map with text, enum or Guid keys, nested records (types
// with a Reflect function), std::shared_ptr of an interface with registered implementers
// (polymorphic lists), Ref<GameObject> and Ref<component> (inside the same file, or a template),
// Ref<asset type>, and ClassRef<Base>.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/json.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/math.h"

namespace Platform {

class ReadContext;
class WriteContext;

// ------------------------------------------------------------------ enumerations

template <class E>
struct EnumNames {
    static constexpr bool Defined = false;
};

// ------------------------------------------------------------------ fields and types

// The values a number field (or every number of a vector or list field) may take. A value read
// outside it is a content error and the field keeps what it had.
struct FieldRange {
    double Min = 0.0;
    double Max = 0.0;
    bool AboveMin = false;  // Min itself is refused too (speeds, intervals: above 0)

    // [min, max]
    [[nodiscard]] static constexpr FieldRange Between(double min, double max) { return {min, max, false}; }
    // (min, max]
    [[nodiscard]] static constexpr FieldRange Above(double min, double max) { return {min, max, true}; }
    [[nodiscard]] bool Holds(double value) const {
        return (AboveMin ? value > Min : value >= Min) && value <= Max;
    }
    // "from 1 to 100", "above 0 and at most 100"
    [[nodiscard]] std::string Describe() const;
};

struct FieldInfo {
    std::string Name;
    std::function<void*(void*)> Address;  // object (Object* for objects, the record itself otherwise) → field
    void (*Read)(const JsonNode& node, void* field, ReadContext& context) = nullptr;
    void (*Write)(const void* field, JsonOut out, WriteContext& context) = nullptr;
    // Ranged fields only: reads as Read does, then refuses a value outside Range.
    void (*ReadRanged)(const JsonNode& node, void* field, const FieldRange& range, ReadContext& context) = nullptr;
    std::optional<FieldRange> Range;
};

enum class TypeKind : int32_t { Component = 0, Asset = 1, Record = 2 };

struct TypeInfo {
    std::string Name;
    TypeKind Kind = TypeKind::Record;
    const std::type_info* Type = nullptr;
    std::vector<FieldInfo> Fields;
    std::function<std::unique_ptr<Component>()> CreateComponent;  // components
    std::function<std::unique_ptr<Asset>()> CreateAsset;          // assets

    [[nodiscard]] const FieldInfo* FindField(std::string_view name) const;
};

class Reflector {
public:
    // Declares a serialized field: its name in content files and the member it is read into.
    template <class C, class T>
    Reflector& Field(std::string_view name, T C::*member);
    // A number field (or a vector, array or list of numbers) whose values must lie in `range`.
    template <class C, class T>
    Reflector& Field(std::string_view name, T C::*member, FieldRange range);

    [[nodiscard]] std::vector<FieldInfo> TakeFields() { return std::move(_fields); }

private:
    std::vector<FieldInfo> _fields;
};

class TypeRegistry {
public:
    template <class T>
    static const TypeInfo& RegisterComponent();
    template <class T>
    static const TypeInfo& RegisterAsset();

    // By content name ("Booster"); null when unknown.
    [[nodiscard]] static const TypeInfo* Find(std::string_view name);
    [[nodiscard]] static const TypeInfo* Find(const std::type_info& type);
    // Every registered type, sorted by name.
    [[nodiscard]] static std::vector<const TypeInfo*> All();

private:
    static const TypeInfo& Add(TypeInfo info);
};

// The fields of a plain record type, built once from its Reflect function.
template <class T>
const TypeInfo& RecordInfo() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.Kind = TypeKind::Record;
        t.Type = &typeid(T);
        Reflector r;
        T::Reflect(r);
        t.Fields = r.TakeFields();
        return t;
    }();
    return info;
}

// ------------------------------------------------------------------ interfaces with implementers

// Implementers of interface I that content can name ("type": "OpenGateAction").
template <class I>
struct Implementations {
    struct Entry {
        std::function<std::shared_ptr<I>()> Create;
        void* (*Downcast)(I*);  // the implementer's own address, as its fields expect
        const TypeInfo* Info;
    };
    static std::map<std::string, Entry, std::less<>>& Map() {
        static std::map<std::string, Entry, std::less<>> map;
        return map;
    }
    template <class Impl>
    static bool Add() {
        Map()[std::string(Impl::StaticTypeName)] =
            Entry{[] { return std::static_pointer_cast<I>(std::make_shared<Impl>()); },
                  [](I* p) -> void* { return static_cast<Impl*>(p); }, &RecordInfo<Impl>()};
        return true;
    }
};

// A type chosen by name in content, to be created later.
template <class Base>
struct ClassRef {
    std::string TypeName;
    [[nodiscard]] bool IsSet() const { return !TypeName.empty(); }
    // A new object of the named type; null when unset or unknown.
    [[nodiscard]] std::shared_ptr<Base> Create() const {
        auto& map = Implementations<Base>::Map();
        auto it = map.find(TypeName);
        return it == map.end() ? nullptr : it->second.Create();
    }
    friend bool operator==(const ClassRef&, const ClassRef&) = default;
};

// ------------------------------------------------------------------ reading and writing context

// Where a problem was found: file, JSON path inside it ("objects[2].components[0].speed"), what.
struct ContentProblem {
    std::string File;
    std::string JsonPath;
    std::string Message;
    bool IsWarning = false;
    [[nodiscard]] std::string ToString() const;
};

class ReadContext {
public:
    explicit ReadContext(std::string file) : _file(std::move(file)) {}
    virtual ~ReadContext() = default;

    void Error(std::string_view message);
    void Warning(std::string_view message);
    // A problem found later than the place it belongs to (a reference resolved after reading).
    void ErrorAt(std::string jsonPath, std::string_view message);
    // Problems are still collected, but not written to the log (a retried load that failed before).
    void SetQuiet(bool quiet) { _quiet = quiet; }
    [[nodiscard]] const std::vector<ContentProblem>& Problems() const { return _problems; }
    [[nodiscard]] bool HasErrors() const;
    [[nodiscard]] const std::string& File() const { return _file; }
    [[nodiscard]] std::string JsonPath() const;

    // RAII step into a member or element, for the JSON path of error lines.
    class Step {
    public:
        Step(ReadContext& context, std::string_view key);
        Step(ReadContext& context, size_t index);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        ReadContext& _context;
    };

    // The asset at `path`; null with an error when it cannot be loaded.
    virtual Asset* LoadAsset(std::string_view path);
    // The template's prototype root; null with an error otherwise.
    virtual GameObject* LoadTemplate(std::string_view path);
    // Same-file object references are resolved once the whole file exists.
    virtual void ResolveLater(std::string objectPath, std::function<void(GameObject*)> assign);

private:
    std::string _file;
    std::vector<std::string> _path;
    std::vector<ContentProblem> _problems;
    bool _quiet = false;
};

class WriteContext {
public:
    virtual ~WriteContext() = default;
    // How a reference to this object is written, e.g. {"asset": "settings/x"}; null when it cannot be.
    virtual void WriteReference(const Object* object, JsonOut out);
};

// Reads every member of `node` into the fields of `object`; members in `reserved` are left to the
// caller, unknown members are errors, absent ones keep their defaults.
void ReadFields(const TypeInfo& type, void* object, const JsonNode& node, ReadContext& context,
                std::initializer_list<std::string_view> reserved = {"type"});
void WriteFields(const TypeInfo& type, const void* object, JsonOut out, WriteContext& context);

// ------------------------------------------------------------------ codecs

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
struct FieldCodec {
    static_assert(kAlwaysFalse<T>, "this field type cannot be serialized; see reflection.h for the supported kinds");
};

#define IRONVALE_PLAIN_CODEC(T)                                               \
    template <>                                                               \
    struct FieldCodec<T> {                                                    \
        static void Read(const JsonNode& node, T& value, ReadContext& context); \
        static void Write(const T& value, JsonOut out, WriteContext& context); \
    };
IRONVALE_PLAIN_CODEC(bool)
IRONVALE_PLAIN_CODEC(int32_t)
IRONVALE_PLAIN_CODEC(uint32_t)
IRONVALE_PLAIN_CODEC(int64_t)
IRONVALE_PLAIN_CODEC(float)
IRONVALE_PLAIN_CODEC(double)
IRONVALE_PLAIN_CODEC(std::string)
IRONVALE_PLAIN_CODEC(Vector2)
IRONVALE_PLAIN_CODEC(Vector3)
IRONVALE_PLAIN_CODEC(Vector4)
IRONVALE_PLAIN_CODEC(Vector2Int)
IRONVALE_PLAIN_CODEC(Vector3Int)
IRONVALE_PLAIN_CODEC(Quaternion)
IRONVALE_PLAIN_CODEC(Guid)
#undef IRONVALE_PLAIN_CODEC

namespace Detail {
// Enumerations: text name → value through EnumNames; integers are accepted too.
bool ReadEnumValue(const JsonNode& node, int64_t& value, const std::vector<std::pair<int64_t, std::string_view>>& names,
                   ReadContext& context);
void WriteEnumValue(int64_t value, const std::vector<std::pair<int64_t, std::string_view>>& names, JsonOut out);
// References: {"ref": path}, {"template": path}, {"asset": path} or null.
enum class RefKind { None, Object, Template, Asset, Invalid };
RefKind ReadRefNode(const JsonNode& node, std::string& path, ReadContext& context);
// Polymorphic records: {"type": name, ...}.
bool ReadTypeName(const JsonNode& node, std::string& name, ReadContext& context);
void ReportUnknownImplementer(std::string_view name, std::string_view interfaceName, ReadContext& context);
void ReportUnexpected(const JsonNode& node, std::string_view wanted, ReadContext& context);

template <class T>
std::string_view TypeNameOf() {
    if constexpr (requires { T::StaticTypeName; }) return T::StaticTypeName;
    else return "asset of another type";
}
}  // namespace Detail

template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static const std::vector<std::pair<int64_t, std::string_view>>& Names() {
        static const auto names = [] {
            std::vector<std::pair<int64_t, std::string_view>> n;
            if constexpr (EnumNames<E>::Defined)
                for (const auto& [v, name] : EnumNames<E>::Values) n.emplace_back(static_cast<int64_t>(v), name);
            return n;
        }();
        return names;
    }
    static void Read(const JsonNode& node, E& value, ReadContext& context) {
        int64_t v = 0;
        if (Detail::ReadEnumValue(node, v, Names(), context)) value = static_cast<E>(v);
    }
    static void Write(const E& value, JsonOut out, WriteContext&) {
        Detail::WriteEnumValue(static_cast<int64_t>(value), Names(), out);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const JsonNode& node, std::vector<T>& value, ReadContext& context) {
        if (!node.IsArray()) return Detail::ReportUnexpected(node, "an array", context);
        value.clear();
        value.resize(node.Size());
        for (size_t i = 0; i < node.Size(); ++i) {
            ReadContext::Step step(context, i);
            FieldCodec<T>::Read(node.At(i), value[i], context);
        }
    }
    static void Write(const std::vector<T>& value, JsonOut out, WriteContext& context) {
        out.MakeArray();
        for (const T& element : value) FieldCodec<T>::Write(element, out.Append(), context);
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static void Read(const JsonNode& node, std::array<T, N>& value, ReadContext& context) {
        if (!node.IsArray()) return Detail::ReportUnexpected(node, "an array", context);
        if (node.Size() > N) context.Error("has " + std::to_string(node.Size()) + " elements, at most " + std::to_string(N) + " are read");
        for (size_t i = 0; i < N && i < node.Size(); ++i) {
            ReadContext::Step step(context, i);
            FieldCodec<T>::Read(node.At(i), value[i], context);
        }
    }
    static void Write(const std::array<T, N>& value, JsonOut out, WriteContext& context) {
        out.MakeArray();
        for (const T& element : value) FieldCodec<T>::Write(element, out.Append(), context);
    }
};

// Map keys: text, enumeration names, or GUIDs, as JSON object keys.
template <class K>
struct MapKey;
template <>
struct MapKey<std::string> {
    static bool Parse(const std::string& text, std::string& key, ReadContext&) {
        key = text;
        return true;
    }
    static std::string Text(const std::string& key) { return key; }
};
template <>
struct MapKey<Guid> {
    static bool Parse(const std::string& text, Guid& key, ReadContext& context);
    static std::string Text(const Guid& key) { return key.ToString(); }
};
template <class E>
    requires std::is_enum_v<E>
struct MapKey<E> {
    static bool Parse(const std::string& text, E& key, ReadContext& context) {
        for (const auto& [v, name] : FieldCodec<E>::Names())
            if (name == text) {
                key = static_cast<E>(v);
                return true;
            }
        context.Error("unknown key '" + text + "'");
        return false;
    }
    static std::string Text(const E& key) {
        for (const auto& [v, name] : FieldCodec<E>::Names())
            if (v == static_cast<int64_t>(key)) return std::string(name);
        return std::to_string(static_cast<int64_t>(key));
    }
};

template <class K, class V, class Compare>
struct FieldCodec<std::map<K, V, Compare>> {
    static void Read(const JsonNode& node, std::map<K, V, Compare>& value, ReadContext& context) {
        if (!node.IsObject()) return Detail::ReportUnexpected(node, "an object", context);
        value.clear();
        for (const std::string& text : node.Keys()) {
            ReadContext::Step step(context, text);
            K key{};
            if (!MapKey<K>::Parse(text, key, context)) continue;
            FieldCodec<V>::Read(node.Get(text), value[key], context);
        }
    }
    static void Write(const std::map<K, V, Compare>& value, JsonOut out, WriteContext& context) {
        out.MakeObject();
        for (const auto& [key, element] : value) FieldCodec<V>::Write(element, out.Member(MapKey<K>::Text(key)), context);
    }
};

template <class T>
concept ReflectedRecord = requires(Reflector& r) { T::Reflect(r); } && !std::is_base_of_v<Object, T> &&
                          !std::is_abstract_v<T> && std::is_default_constructible_v<T>;

template <ReflectedRecord T>
struct FieldCodec<T> {
    static void Read(const JsonNode& node, T& value, ReadContext& context) {
        if (!node.IsObject()) return Detail::ReportUnexpected(node, "an object", context);
        ReadFields(RecordInfo<T>(), &value, node, context, {});
    }
    static void Write(const T& value, JsonOut out, WriteContext& context) {
        WriteFields(RecordInfo<T>(), &value, out, context);
    }
};

// An interface whose implementers are registered: std::shared_ptr<I> is written {"type": …, fields}.
template <class I>
    requires std::is_abstract_v<I>
struct FieldCodec<std::shared_ptr<I>> {
    static void Read(const JsonNode& node, std::shared_ptr<I>& value, ReadContext& context) {
        value.reset();
        if (node.IsNull()) return;
        std::string name;
        if (!Detail::ReadTypeName(node, name, context)) return;
        auto& map = Implementations<I>::Map();
        auto it = map.find(name);
        if (it == map.end()) return Detail::ReportUnknownImplementer(name, typeid(I).name(), context);
        std::shared_ptr<I> created = it->second.Create();
        ReadFields(*it->second.Info, it->second.Downcast(created.get()), node, context, {"type"});
        value = std::move(created);
    }
    static void Write(const std::shared_ptr<I>& value, JsonOut out, WriteContext& context) {
        if (!value) return out.SetNull();
        auto& map = Implementations<I>::Map();
        auto it = map.find(value->TypeName());
        if (it == map.end()) return out.SetNull();
        out.Member("type").SetString(value->TypeName());
        WriteFields(*it->second.Info, it->second.Downcast(value.get()), out, context);
    }
};

template <class Base>
struct FieldCodec<ClassRef<Base>> {
    static void Read(const JsonNode& node, ClassRef<Base>& value, ReadContext& context) {
        if (node.IsNull()) return value.TypeName.clear();
        auto name = node.AsString();
        if (!name) return Detail::ReportUnexpected(node, "a type name", context);
        if (!Implementations<Base>::Map().contains(*name))
            return Detail::ReportUnknownImplementer(*name, typeid(Base).name(), context);
        value.TypeName = *name;
    }
    static void Write(const ClassRef<Base>& value, JsonOut out, WriteContext&) {
        if (value.IsSet()) out.SetString(value.TypeName);
        else out.SetNull();
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    using Plain = std::remove_const_t<T>;
    static void Read(const JsonNode& node, Ref<T>& value, ReadContext& context) {
        std::string path;
        const Detail::RefKind kind = Detail::ReadRefNode(node, path, context);
        value = nullptr;
        if constexpr (std::is_base_of_v<Asset, Plain>) {
            if (kind == Detail::RefKind::None || kind == Detail::RefKind::Invalid) return;
            if (kind != Detail::RefKind::Asset) return context.Error("expects an asset reference {\"asset\": \"…\"}");
            Asset* asset = context.LoadAsset(path);
            if (asset == nullptr) return;
            Plain* typed = dynamic_cast<Plain*>(asset);
            if (typed == nullptr)
                return context.Error("'" + path + "' is a " + std::string(asset->TypeName()) + ", not a " +
                                     std::string(Detail::TypeNameOf<Plain>()));
            value = typed;
        } else {
            static_assert(std::is_same_v<Plain, GameObject> || std::is_base_of_v<Component, Plain>,
                          "references are to GameObjects, components or assets");
            if (kind == Detail::RefKind::Template) {
                if (GameObject* root = context.LoadTemplate(path)) value = Pick(root, path, context);
            } else if (kind == Detail::RefKind::Object) {
                context.ResolveLater(path, [&value, &context, path](GameObject* target) {
                    value = target != nullptr ? Pick(target, path, context) : nullptr;
                });
            } else if (kind == Detail::RefKind::Asset) {
                context.Error("expects an object reference {\"ref\": \"…\"} or {\"template\": \"…\"}");
            }
        }
    }
    static void Write(const Ref<T>& value, JsonOut out, WriteContext& context) {
        context.WriteReference(value.RawObject(), out);
    }

private:
    static Plain* Pick(GameObject* target, const std::string& path, ReadContext& context) {
        if constexpr (std::is_same_v<Plain, GameObject>) {
            return target;
        } else {
            Plain* component = target->GetComponent<Plain>();
            if (component == nullptr) context.Error("'" + path + "' has no " + std::string(Detail::TypeNameOf<Plain>()));
            return component;
        }
    }
};

// ------------------------------------------------------------------ templates bodies

template <class C, class T>
Reflector& Reflector::Field(std::string_view name, T C::*member) {
    FieldInfo info;
    info.Name = std::string(name);
    info.Address = [member](void* object) -> void* {
        if constexpr (std::is_base_of_v<Object, C>) {
            return &(static_cast<C*>(static_cast<Object*>(object))->*member);
        } else {
            return &(static_cast<C*>(object)->*member);
        }
    };
    info.Read = [](const JsonNode& node, void* field, ReadContext& context) {
        FieldCodec<T>::Read(node, *static_cast<T*>(field), context);
    };
    info.Write = [](const void* field, JsonOut out, WriteContext& context) {
        FieldCodec<T>::Write(*static_cast<const T*>(field), out, context);
    };
    _fields.push_back(std::move(info));
    return *this;
}

namespace Detail {
// The first number of `value` outside `range`, if any.
template <class T>
std::optional<double> OutsideRange(const T& value, const FieldRange& range) {
    if constexpr (std::is_arithmetic_v<T>) {
        const auto v = static_cast<double>(value);
        if (!range.Holds(v)) return v;
        return std::nullopt;
    } else if constexpr (requires { value.length(); value[0]; typename T::value_type; }) {
        for (int i = 0; i < static_cast<int>(value.length()); ++i)
            if (auto bad = OutsideRange(value[i], range)) return bad;
        return std::nullopt;
    } else if constexpr (requires { value.begin(); value.end(); }) {
        for (const auto& element : value)
            if (auto bad = OutsideRange(element, range)) return bad;
        return std::nullopt;
    } else {
        static_assert(kAlwaysFalse<T>, "ranges apply to numbers, vectors and lists of numbers");
        return std::nullopt;
    }
}
void ReportOutsideRange(double value, const FieldRange& range, ReadContext& context);
size_t ErrorCount(const ReadContext& context);
}  // namespace Detail

template <class C, class T>
Reflector& Reflector::Field(std::string_view name, T C::*member, FieldRange range) {
    Field(name, member);
    FieldInfo& info = _fields.back();
    info.Range = range;
    info.ReadRanged = [](const JsonNode& node, void* field, const FieldRange& r, ReadContext& context) {
        T& target = *static_cast<T*>(field);
        T read = target;
        const size_t before = Detail::ErrorCount(context);
        FieldCodec<T>::Read(node, read, context);
        if (Detail::ErrorCount(context) != before) return;
        if (const auto bad = Detail::OutsideRange(read, r)) return Detail::ReportOutsideRange(*bad, r, context);
        target = std::move(read);
    };
    return *this;
}

template <class T>
const TypeInfo& TypeRegistry::RegisterComponent() {
    static_assert(std::is_base_of_v<Component, T>, "RegisterComponent needs a component");
    TypeInfo info;
    info.Name = std::string(T::StaticTypeName);
    info.Kind = TypeKind::Component;
    info.Type = &typeid(T);
    Reflector r;
    T::Reflect(r);
    info.Fields = r.TakeFields();
    if constexpr (!std::is_abstract_v<T>) info.CreateComponent = [] { return std::make_unique<T>(); };
    return Add(std::move(info));
}

template <class T>
const TypeInfo& TypeRegistry::RegisterAsset() {
    static_assert(std::is_base_of_v<Asset, T>, "RegisterAsset needs an asset type");
    TypeInfo info;
    info.Name = std::string(T::StaticTypeName);
    info.Kind = TypeKind::Asset;
    info.Type = &typeid(T);
    Reflector r;
    T::Reflect(r);
    info.Fields = r.TakeFields();
    if constexpr (!std::is_abstract_v<T>) info.CreateAsset = [] { return std::make_unique<T>(); };
    return Add(std::move(info));
}

}  // namespace Platform

// ------------------------------------------------------------------ registration macros

#define IRONVALE_CONCAT_INNER(a, b) a##b
#define IRONVALE_CONCAT(a, b) IRONVALE_CONCAT_INNER(a, b)

// At global scope in the type's .cpp file.
#define IRONVALE_REGISTER_COMPONENT(Type)                                                   \
    [[maybe_unused]] static const ::Platform::TypeInfo& IRONVALE_CONCAT(ironvaleType_, __COUNTER__) = \
        ::Platform::TypeRegistry::RegisterComponent<Type>();
#define IRONVALE_REGISTER_ASSET(Type)                                                       \
    [[maybe_unused]] static const ::Platform::TypeInfo& IRONVALE_CONCAT(ironvaleType_, __COUNTER__) = \
        ::Platform::TypeRegistry::RegisterAsset<Type>();
// Makes Impl nameable in content wherever a std::shared_ptr<Interface> or ClassRef<Interface> is read.
#define IRONVALE_REGISTER_IMPLEMENTATION(Impl, Interface)                                   \
    [[maybe_unused]] static const bool IRONVALE_CONCAT(ironvaleImpl_, __COUNTER__) =        \
        ::Platform::Implementations<Interface>::Add<Impl>();

// In the class body of an implementer of a registered interface (the interface declares
// `virtual std::string_view TypeName() const = 0;`).
#define IRONVALE_RECORD(Type)                                     \
    static constexpr std::string_view StaticTypeName = #Type;     \
    [[nodiscard]] std::string_view TypeName() const override { return StaticTypeName; }

// Names of an enumeration's values for content files, at global scope in the header that declares
// the enumeration (every file that reads the enumeration must see the same names):
//     IRONVALE_ENUM_NAMES(Ironvale::RoundStatus, UnitSelection, PathDrawing, Running, Finished, LevelComplete)
#define IRONVALE_PARENS ()
#define IRONVALE_EXPAND(...) IRONVALE_EXPAND3(IRONVALE_EXPAND3(IRONVALE_EXPAND3(IRONVALE_EXPAND3(__VA_ARGS__))))
#define IRONVALE_EXPAND3(...) IRONVALE_EXPAND2(IRONVALE_EXPAND2(IRONVALE_EXPAND2(IRONVALE_EXPAND2(__VA_ARGS__))))
#define IRONVALE_EXPAND2(...) IRONVALE_EXPAND1(IRONVALE_EXPAND1(IRONVALE_EXPAND1(IRONVALE_EXPAND1(__VA_ARGS__))))
#define IRONVALE_EXPAND1(...) __VA_ARGS__
#define IRONVALE_FOR_EACH(macro, E, ...) __VA_OPT__(IRONVALE_EXPAND(IRONVALE_FOR_EACH_STEP(macro, E, __VA_ARGS__)))
#define IRONVALE_FOR_EACH_STEP(macro, E, first, ...) \
    macro(E, first) __VA_OPT__(IRONVALE_FOR_EACH_AGAIN IRONVALE_PARENS(macro, E, __VA_ARGS__))
#define IRONVALE_FOR_EACH_AGAIN() IRONVALE_FOR_EACH_STEP
#define IRONVALE_ENUM_ENTRY(E, name) std::pair<E, std::string_view>{E::name, #name},
#define IRONVALE_ENUM_NAMES(Enum, ...)                                                          \
    template <>                                                                                 \
    struct Platform::EnumNames<Enum> {                                                          \
        static constexpr bool Defined = true;                                                   \
        static constexpr std::pair<Enum, std::string_view> Values[] = {                         \
            IRONVALE_FOR_EACH(IRONVALE_ENUM_ENTRY, Enum, __VA_ARGS__)};                          \
    };
