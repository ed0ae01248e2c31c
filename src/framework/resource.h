#pragma once
// Counted resources: integer counters of a fixed set of kinds. The stored kinds keep their value in
// stored settings under one key each and write every accepted change at once; LevelScorePoints
// lives in memory only. Negative amounts are refused (PrefsResource stores 0 instead).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Keystack::Systems::Resources {

class Resource {
public:
    virtual ~Resource() = default;

    // Loads the persisted value into memory.
    virtual void GetSavedValue() = 0;
    [[nodiscard]] virtual int32_t GetCurrentValue() const { return _currentValue; }
    virtual void Add(int32_t count) = 0;
    virtual void Set(int32_t count) = 0;
    void Clear() { Set(0); }

    // The kind's class name as content names it in a ResourceValue ("Currency").
    [[nodiscard]] virtual std::string_view KindName() const = 0;

protected:
    int32_t _currentValue = 0;
};

// A kind kept in stored settings under one key.
class StoredResource : public Resource {
public:
    void GetSavedValue() override;
    void Add(int32_t count) override;
    void Set(int32_t count) override;
    [[nodiscard]] virtual std::string_view Key() const = 0;

protected:
    void Store(int32_t value);
};

class Currency final : public StoredResource {
public:
    static constexpr std::string_view StaticKindName = "Currency";
    [[nodiscard]] std::string_view KindName() const override { return StaticKindName; }
    [[nodiscard]] std::string_view Key() const override { return "Resource_Currency"; }
};

class XP final : public StoredResource {
public:
    static constexpr std::string_view StaticKindName = "XP";
    [[nodiscard]] std::string_view KindName() const override { return StaticKindName; }
    [[nodiscard]] std::string_view Key() const override { return "Resource_XP"; }
};

class ProgressLevel final : public StoredResource {
public:
    static constexpr std::string_view StaticKindName = "ProgressLevel";
    [[nodiscard]] std::string_view KindName() const override { return StaticKindName; }
    [[nodiscard]] std::string_view Key() const override { return "Resource_ProgressLevel"; }
};

// Memory only: starts at 0 on every run, and never goes below 0.
class LevelScorePoints final : public Resource {
public:
    static constexpr std::string_view StaticKindName = "LevelScorePoints";
    [[nodiscard]] std::string_view KindName() const override { return StaticKindName; }
    void GetSavedValue() override { _currentValue = 0; }
    void Add(int32_t count) override;
    void Set(int32_t count) override;
};

// A stored kind whose key the subclass names; setting a negative value stores 0.
class PrefsResource : public StoredResource {
public:
    [[nodiscard]] std::string_view Key() const override { return PrefsKey(); }
    [[nodiscard]] virtual std::string_view PrefsKey() const = 0;
    void Set(int32_t count) override;
};

// The class name every concrete kind answers to, for content ("Currency", "XP", …), in the order
// the registry holds them.
[[nodiscard]] const std::vector<std::string_view>& KnownResourceKinds();
// A new object of every concrete kind, in that order.
[[nodiscard]] std::vector<std::unique_ptr<Resource>> CreateAllResources();

}  // namespace Keystack::Systems::Resources
