#pragma once
// Full, namespace-qualified class names for log lines and file names, read from the compiler's
// own type names so nobody has to keep a second copy of them in sync.

#include <string>
#include <typeinfo>

namespace Keystack::Miscellaneous {

// "Keystack::Systems::Debugging::DebugSystem"
[[nodiscard]] std::string FullClassName(const std::type_info& type);
// "Keystack.Systems.Debugging.DebugSystem": the same name as one plain file name.
[[nodiscard]] std::string DottedClassName(const std::type_info& type);

template <class T>
[[nodiscard]] const std::string& FullClassName() {
    static const std::string name = FullClassName(typeid(T));
    return name;
}

template <class T>
[[nodiscard]] const std::string& DottedClassName() {
    static const std::string name = DottedClassName(typeid(T));
    return name;
}

}  // namespace Keystack::Miscellaneous
