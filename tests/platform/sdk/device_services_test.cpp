// The web-address opener opens https: addresses only and never starts a browser without a screen;
// the vibration says once that a machine has no vibration device and then stays quiet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/url_opener.h"
#include "platform/sdk/vibration.h"

namespace {

using Platform::Sdk::UrlOpenResult;

TEST(UrlOpener, OpensOnlyHttpsAddressesWithAHost) {
    struct Case {
        const char* Address;
        bool Openable;
    };
    const Case cases[] = {
        {"https://privacy.ironvale.example/", true},
        {"HTTPS://privacy.ironvale.example/terms?lang=ru#top", true},
        {"http://privacy.ironvale.example/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"privacy.ironvale.example", false},
        {"", false},
        {"https://", false},
        {"https:///path-without-host", false},
        {"https://ironvale.example/a b", false},             // a space could split the address
        {"https://ironvale.example/\"; rm -rf ~", false},   // nothing a command line could take apart
        {"https://ironvale.example/\nhttps://other.example", false},
        {" https://ironvale.example/", false},
    };
    Platform::Engine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Address);
        Platform::LogCapture log;
        std::vector<std::string> opened;
        Platform::Sdk::SetUrlOpenerOverride([&](const std::string& address) { opened.push_back(address); });
        EXPECT_EQ(Platform::Sdk::IsOpenableUrl(c.Address), c.Openable);
        const UrlOpenResult result = Platform::Sdk::OpenUrl(c.Address);
        EXPECT_EQ(result, c.Openable ? UrlOpenResult::Opened : UrlOpenResult::Refused);
        EXPECT_EQ(opened, c.Openable ? std::vector<std::string>{c.Address} : std::vector<std::string>{});
        // A refusal is one warning line naming the address; an opened address writes nothing.
        EXPECT_EQ(log.Count(Platform::LogLevel::Warning), c.Openable ? 0u : 1u);
        EXPECT_EQ(log.Lines().size(), c.Openable ? 0u : 1u);
    }
}

TEST(UrlOpener, AHeadlessRunLogsTheAddressAndOpensNothing) {
    Platform::Engine engine;  // headless
    Platform::LogCapture log;
    EXPECT_EQ(Platform::Sdk::OpenUrl("https://privacy.ironvale.example/"), UrlOpenResult::NoScreen);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, Platform::LogLevel::Info);
    EXPECT_NE(log.Lines()[0].Text.find("https://privacy.ironvale.example/"), std::string::npos);
    // Still refused, not opened, when the address is wrong.
    EXPECT_EQ(Platform::Sdk::OpenUrl("http://privacy.ironvale.example/"), UrlOpenResult::Refused);
}

TEST(UrlOpener, TheStandInGoesWithTheEngine) {
    int calls = 0;
    {
        Platform::Engine engine;
        Platform::Sdk::SetUrlOpenerOverride([&](const std::string&) { ++calls; });
        EXPECT_EQ(Platform::Sdk::OpenUrl("https://ironvale.example/"), UrlOpenResult::Opened);
    }
    Platform::Engine next;
    Platform::LogCapture log;
    EXPECT_EQ(Platform::Sdk::OpenUrl("https://ironvale.example/"), UrlOpenResult::NoScreen);
    EXPECT_EQ(calls, 1);
}

TEST(Vibration, WithoutADeviceOneInfoLineAndNothingElse) {
    Platform::Engine engine;  // a headless run touches no device: as a desktop without one
    Platform::LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Platform::Sdk::Vibrate());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, Platform::LogLevel::Info);
}

TEST(Vibration, AStandInHearsEveryRequest) {
    Platform::Engine engine;
    Platform::LogCapture log;
    int vibrations = 0;
    Platform::Sdk::SetVibrationOverride([&] { ++vibrations; });
    EXPECT_TRUE(Platform::Sdk::Vibrate());
    EXPECT_TRUE(Platform::Sdk::Vibrate());
    EXPECT_EQ(vibrations, 2);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
