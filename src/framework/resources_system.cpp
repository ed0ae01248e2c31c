/*
 * Builds the set of counters and routes changes to them. The class-based templates and the content
 * overloads both end in Add or Set here, which log the request and leave it to the resource to
 * accept or refuse the amount.
 */
#include "framework/resources_system.h"

#include <typeinfo>

#include "framework/debug_system.h"
#include "platform/core/format.h"

namespace Keystack::Systems::Resources {

using Debugging::DebugSystem;

void ResourceValue::Reflect(Platform::Reflector& r) {
    r.Field("resourceType", &ResourceValue::resourceType);
    r.Field("value", &ResourceValue::value);
}

void ResourcesSystem::Initialize() {
    // Running this again destroys the earlier objects, so a pointer from FindByName must not be
    // kept across it.
    resources = CreateAllResources();
    for (const auto& resource : resources) resource->GetSavedValue();
}

Resource* ResourcesSystem::FindByName(std::string_view kindName) const {
    for (const auto& resource : resources)
        if (resource->KindName() == kindName) return resource.get();
    return nullptr;
}

// Returns the logged text so that Find can throw the same message; the content overloads discard
// it and carry on.
std::string ResourcesSystem::ReportMissing(std::string_view kind) {
    std::string message = Platform::Format("ResourcesSystem - There's no such resource! Type = {0}", kind);
    DebugSystem::LogError(message);
    return message;
}

void ResourcesSystem::Add(Resource& resource, int32_t count) {
    // Logged before the change, so a refused negative amount appears too; typeid on the reference
    // gives the concrete class, such as Currency.
    DebugSystem::Log(Platform::Format("ResourcesSystem - AddResource ({0} {1})",
                                      Miscellaneous::FullClassName(typeid(resource)), count));
    resource.Add(count);
}

void ResourcesSystem::Set(Resource& resource, int32_t count) {
    DebugSystem::Log(Platform::Format("ResourcesSystem - SetResource ({0} {1})",
                                      Miscellaneous::FullClassName(typeid(resource)), count));
    resource.Set(count);
}

void ResourcesSystem::AddResource(const ResourceValue& value) {
    if (Resource* resource = FindByName(value.resourceType)) Add(*resource, value.value);
    else (void)ReportMissing(value.resourceType);
}

void ResourcesSystem::SetResource(const ResourceValue& value) {
    if (Resource* resource = FindByName(value.resourceType)) Set(*resource, value.value);
    else (void)ReportMissing(value.resourceType);
}

}  // namespace Keystack::Systems::Resources

IRONVALE_REGISTER_COMPONENT(Keystack::Systems::Resources::ResourcesSystem)
