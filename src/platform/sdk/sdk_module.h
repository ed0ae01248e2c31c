#pragma once
// The outside services' side of the frame: delivers the stand-in ad network's and social
// sign-in's callbacks at the start of a frame (ARCHITECTURE: platform events come first) and
// plays the full-screen ad on screen (platform/ad_view draws it and takes its taps).

#include "platform/core/engine.h"

namespace Platform::Sdk {

class SdkModule final : public EngineModule {
public:
    void PollEvents() override;
    [[nodiscard]] bool RunsWhileCovered() const override { return true; }
};

}  // namespace Platform::Sdk
