#pragma once
// The tutorial text panel as the round controller sees it; when no panel exists nothing is shown.

#include <string>

namespace Ironvale {

class ITutorialPanel {
public:
    virtual ~ITutorialPanel() = default;
    virtual void ShowTutor(const std::string& text) = 0;
};

}  // namespace Ironvale
