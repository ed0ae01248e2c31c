/*
 * Numbers subscriptions from 1, leaving 0 to mean no subscription.
 */
#include "platform/core/event.h"

namespace Platform::Detail {

uint64_t NextSubscriptionId() {
    static uint64_t next = 0;
    return ++next;
}

}  // namespace Platform::Detail
