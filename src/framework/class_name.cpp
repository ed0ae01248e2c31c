/*
 * Turns a compiler's type name into readable text through the C++ ABI demangler, then optionally
 * swaps the scope marks for dots.
 */
#include "framework/class_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Keystack::Miscellaneous {

std::string FullClassName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    // If demangling fails, the raw name is returned.
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string DottedClassName(const std::type_info& type) {
    std::string name = FullClassName(type);
    std::string dotted;
    dotted.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // Only a pair becomes a dot, so "A::B" gives "A.B"; a single colon is kept.
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

}  // namespace Keystack::Miscellaneous
