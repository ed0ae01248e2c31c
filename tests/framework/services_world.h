#pragma once
// The framework services awake on one object each, over stored settings in a scratch directory,
// with a debug log that passes every line ("DEBUG : ..."). Nothing starts before the first Step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/debug_settings.h"
#include "framework/debug_system.h"
#include "framework/game_logic_settings.h"
#include "framework/game_logic_system.h"
#include "framework/global_events_system.h"
#include "framework/progress_settings.h"
#include "framework/progress_system.h"
#include "framework/resources_system.h"
#include "framework_types.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs.h"

namespace FrameworkTesting {

struct ServicesWorld : FrameworkWorld {
    ScratchDir dir;
    Keystack::Systems::Debugging::DebugSettings debug;

    explicit ServicesWorld(const std::filesystem::path& root = TestData()) : FrameworkWorld(root) {
        EXPECT_TRUE(Platform::Prefs::Open(dir.Path));
        debug.enableConsole = true;
        auto& logger = Platform::GameObject::Create("Debug").AddComponent<Keystack::Systems::Debugging::DebugSystem>();
        logger.Settings = &debug;
        logger.Initialize();
    }
    ~ServicesWorld() { Platform::Prefs::Close(); }

    template <class T>
    T& Add(const std::string& name) {
        return Platform::GameObject::Create(name).AddComponent<T>();
    }

    // The "DEBUG : " lines written so far, without the prefix, in order.
    [[nodiscard]] std::vector<std::string> DebugLines() const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            if (line.Text.rfind("DEBUG : ", 0) == 0) lines.push_back(line.Text.substr(8));
        return lines;
    }
};

}  // namespace FrameworkTesting
