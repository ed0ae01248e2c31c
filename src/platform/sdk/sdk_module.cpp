#include "platform/sdk/sdk_module.h"

#include "platform/sdk/ad_network.h"
#include "platform/sdk/social_sdk.h"

namespace Platform::Sdk {

void SdkModule::PollEvents() {
    Engine& engine = Engine::Current();
    // One frame of the ad's own clock; the window paces frames to the wall clock.
    AdNetwork::Pump(engine.Config().FrameDelta);
    SocialSdk::Pump(engine.Covered());
}

}  // namespace Platform::Sdk
