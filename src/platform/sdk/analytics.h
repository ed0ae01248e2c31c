#pragma once
// The analytics service as the platform offers it: the game reports named events with flat
// parameter maps and asks for the buffer to be sent. Our stand-in keeps them in an event store
// of its own: JSON lines under analytics/ in the data directory, one file after another as they
// fill up. Reported events wait in memory; SendBuffer appends them and syncs the file, so nothing
// sent is lost if the process is killed afterwards. The store belongs to the thread that opened it
// and outlives its engines (the program opens it before the engine and closes it after).
//
//     {"name":"level_start","params":{"level_number":3,"level_count":1},"session":4,"seq":17,
//      "game_time":12.5,"wall_time":1798200000.125}

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/sdk/analytics_value.h"

namespace Platform::Sdk {

struct AnalyticsEvent {
    std::string Name;
    AnalyticsParams Params;
    int32_t Session = 0;     // launches counted so far, this one included
    uint64_t Sequence = 0;   // 1, 2, 3 … within the session
    double GameTime = 0.0;   // scaled seconds of the running engine (0 without one)
    double WallTime = 0.0;   // seconds since 1970, UTC
};

struct AnalyticsStoreOptions {
    uint64_t MaxFileBytes = 1u << 20;  // a file that reaches this size is closed and the next one begun
    int32_t MaxFiles = 16;             // older files beyond this many are deleted
};

class Analytics {
public:
    // The stored key counting launches (read by the game, written only here).
    static constexpr std::string_view SessionNumberKey = "SessionNumber";
    static constexpr std::string_view Folder = "analytics";

    // Opens the store in <dataDirectory>/analytics and counts this launch in "SessionNumber"
    // (stored settings must be open). Events reported before Start are kept and sent with the rest.
    static void Start(const std::filesystem::path& dataDirectory, AnalyticsStoreOptions options = {});
    // Sends what is buffered and closes the store; a later Start counts a new launch.
    static void Stop();
    [[nodiscard]] static bool IsStarted();

    static void ReportEvent(std::string_view name, AnalyticsParams params);
    // Appends the buffered events to the store and syncs it to disk. Without a store (not started,
    // or the folder cannot be written) they stay buffered, the newest 10000 at most.
    static void SendBuffer();

    [[nodiscard]] static int32_t Session();
    [[nodiscard]] static size_t BufferedCount();
    // The file the next send appends to; empty when not started.
    [[nodiscard]] static std::filesystem::path CurrentFile();

    // One JSON line, without its newline.
    [[nodiscard]] static std::string ToJsonLine(const AnalyticsEvent& event);

    // Every reported event, as it is reported (the headless player writes them to its trace).
    static inline thread_local Event<const AnalyticsEvent&> OnReported;
};

}  // namespace Platform::Sdk
