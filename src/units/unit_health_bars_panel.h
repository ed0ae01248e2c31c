#pragma once
// The service under which every health bar is created. It clears all its bars when a round
// starts running, on a restart, when a level starts and on leaving to the main menu; the units
// that are made again bring new bars.

#include "framework/singleton.h"

namespace Ironvale {

class UnitHealthBarsPanel final : public Keystack::Miscellaneous::Singleton<UnitHealthBarsPanel> {
public:
    IRONVALE_COMPONENT(UnitHealthBarsPanel, Keystack::Miscellaneous::Singleton<UnitHealthBarsPanel>)

    void Initialize() override;
    // Destroys every child, last to first.
    void ClearBars();

protected:
    void OnDestroy() override;

private:
    bool _listening = false;
};

}  // namespace Ironvale
