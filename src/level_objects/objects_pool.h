#pragma once
// The framework's plain pool: copies of one template under a parent object of their own, handed
// out first-free, optionally growing. The battle uses PoolManager instead.

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace Keystack::Miscellaneous {

class ObjectsPool {
public:
    // Creates the parent "Pool_<n>_<template name>" (under `parentTransform` when given) and
    // `initCount` switched-off copies; copies are named `objectName`_<index> when a name is given.
    ObjectsPool(Platform::GameObject* prefab, int initCount, bool expandable,
                Platform::Transform* parentTransform = nullptr, std::string objectName = {});

    // The first free copy (switched on when asked), else a new copy when expandable, else null.
    [[nodiscard]] Platform::GameObject* GetObject(bool autoActivate = true);

    // Null for an index out of range (one error line).
    [[nodiscard]] Platform::GameObject* At(int index) const;
    void Set(int index, Platform::GameObject* object);

    [[nodiscard]] int Count() const { return _count; }
    [[nodiscard]] bool Expandable() const { return _expandable; }
    [[nodiscard]] Platform::Transform* ParentObject() const { return _parentObject.Get(); }
    [[nodiscard]] static int TotalPoolsCount() { return s_totalPoolsCount; }

private:
    Platform::GameObject* CreateObject(const std::string& objectName);

    int _count = 0;
    bool _expandable = false;
    Platform::Ref<Platform::Transform> _parentObject;
    Platform::Ref<Platform::GameObject> _prefabObject;
    std::vector<Platform::Ref<Platform::GameObject>> _objectsList;
    static inline thread_local int s_totalPoolsCount = 0;
};

}  // namespace Keystack::Miscellaneous
