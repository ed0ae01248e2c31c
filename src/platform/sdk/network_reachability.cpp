/*
 * Answers with the calling thread's fixed value when one is set, and otherwise walks the system's
 * interface list until one entry is up, running and not loopback.
 */
#include "platform/sdk/network_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace Platform::Sdk {

namespace {
thread_local std::optional<bool> s_override;  // set-up of the thread, kept across its engines
}

bool NetworkReachability::IsReachable() {
    if (s_override) return *s_override;
    ifaddrs* list = nullptr;
    // A failed query counts as no network.
    if (::getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (const ifaddrs* entry = list; entry != nullptr && !reachable; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        reachable = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
    }
    ::freeifaddrs(list);
    // An empty list, or one with only loopback, leaves this false.
    return reachable;
}

void NetworkReachability::SetOverride(std::optional<bool> reachable) { s_override = reachable; }
std::optional<bool> NetworkReachability::Override() { return s_override; }

}  // namespace Platform::Sdk
