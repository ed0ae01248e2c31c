#pragma once
// Whether the device can reach any network, as the platform knows it: on desktop, whether any
// network interface other than loopback is up and running. Never makes a network call. The
// headless player fixes the answer so that its runs do not depend on the machine.

#include <optional>

namespace Platform::Sdk {

class NetworkReachability {
public:
    [[nodiscard]] static bool IsReachable();
    // A fixed answer instead of the interfaces; none goes back to asking them.
    static void SetOverride(std::optional<bool> reachable);
    [[nodiscard]] static std::optional<bool> Override();
};

}  // namespace Platform::Sdk
