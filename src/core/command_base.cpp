/*
 * Compares commands by time alone; equal times and NaN both give 0.
 */
#include "core/command_base.h"

namespace Ironvale {

int CommandBase::CompareTo(const ICommand& other) const {
    const float otherTime = other.CommandTime();
    if (_commandTime > otherTime) return 1;
    if (_commandTime < otherTime) return -1;
    return 0;
}

}  // namespace Ironvale
