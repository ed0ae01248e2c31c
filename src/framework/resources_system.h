#pragma once
// The registry of counted resources, one object per concrete kind, loaded from stored settings at
// Initialize. Kinds are found by class (the first that is a T or derives from it) or, for content,
// by exact class name.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/class_name.h"
#include "framework/resource.h"
#include "framework/resource_value.h"
#include "framework/singleton.h"

namespace Keystack::Systems::Resources {

class ResourcesSystem final : public Miscellaneous::Singleton<ResourcesSystem> {
public:
    IRONVALE_COMPONENT(ResourcesSystem, Miscellaneous::Singleton<ResourcesSystem>)

    ResourcesSystem() = default;
    // The registry is built by Initialize, never copied with the component.
    ResourcesSystem(const ResourcesSystem& other) : Singleton(other) {}

    void Initialize() override;

    // A kind that is not registered logs the missing-resource error and throws it.
    template <class T>
    void AddResource(int32_t count) {
        Add(Find<T>(), count);
    }
    template <class T>
    void SetResource(int32_t count) {
        Set(Find<T>(), count);
    }
    template <class T>
    [[nodiscard]] int32_t GetResourceCount() {
        return Find<T>().GetCurrentValue();
    }

    // Content's form: a kind that is not registered logs the missing-resource error and changes nothing.
    void AddResource(const ResourceValue& value);
    void SetResource(const ResourceValue& value);

    // The resource whose class is named so exactly; null when none is.
    [[nodiscard]] Resource* FindByName(std::string_view kindName) const;

    [[nodiscard]] const std::vector<std::unique_ptr<Resource>>& AllResources() const { return resources; }

private:
    template <class T>
    [[nodiscard]] Resource& Find() {
        for (const auto& resource : resources)
            if (dynamic_cast<T*>(resource.get()) != nullptr) return *resource;
        throw std::runtime_error(ReportMissing(Miscellaneous::FullClassName<T>()));
    }
    static std::string ReportMissing(std::string_view kind);
    static void Add(Resource& resource, int32_t count);
    static void Set(Resource& resource, int32_t count);

    std::vector<std::unique_ptr<Resource>> resources;
};

}  // namespace Keystack::Systems::Resources
