/*
 * Turns the JSON text of a playthrough script into a SimScript, refusing the whole text at the
 * first problem found. LoadSimScript reads the file and hands its bytes to ParseSimScript, which
 * reads the optional ads object first and then the steps in order. The Read helpers report by
 * returned text: an empty string means success, and callers put their own place in front of a
 * problem as it travels up to `error`. They write straight into the result while they check, so a
 * failure can leave it half filled; ParseSimScript then drops it and returns nothing.
 */
#include "app/sim_script.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/assets/json.h"
#include "platform/core/format.h"

namespace Ironvale::App {

namespace {

using Platform::Input::KeyCode;

// A finite, non-negative number of seconds.
std::optional<double> Seconds(const Platform::JsonNode& node) {
    const std::optional<double> value = node.AsNumber();
    if (!value || !std::isfinite(*value) || *value < 0.0) return std::nullopt;
    return value;
}

// A finite number into `out`; false (and `out` unchanged) for anything else.
bool Finite(const Platform::JsonNode& node, double& out) {
    const std::optional<double> value = node.AsNumber();
    if (!value.has_value() || !std::isfinite(value.value())) return false;
    out = value.value();
    return true;
}

std::optional<RoundStatus> StatusFromName(std::string_view name) {
    for (const auto& [value, text] : Platform::EnumNames<RoundStatus>::Values)
        if (text == name) return value;
    return std::nullopt;
}

// Fills `step` from `node`; an error text when something is wrong.
std::string ReadStep(const Platform::JsonNode& node, SimStep& step) {
    if (!node.IsObject()) return "is not an object";
    // The array size must equal the number of names. A smaller one doesn't compile, and a larger
    // one adds empty entries that would let an empty key pass as known.
    static constexpr std::array<std::string_view, 11> Known = {"after", "on_event", "on_status", "on_ad", "drag",
                                                               "game_event", "key", "tap", "ad", "show_rewarded",
                                                               "hold"};
    // Counts the action keys present. A block below that finds one overwrites step.Action, so with
    // both "drag" and "key" the count reaches 2 and the step is refused at the end. Wait keys
    // don't count, and with no action key step.Action stays None.
    int actions = 0;
    // Checking the keys first turns a misspelling into an error; reading by name alone would just
    // miss it, and a step with "afer" would run without its wait.
    for (size_t i = 0; i < node.Size(); ++i) {
        const std::string_view key = node.KeyAt(i);
        bool known = false;
        for (std::string_view k : Known) known = known || k == key;
        if (!known) return Platform::Format("has an unknown key \"{0}\"", std::string(key));
    }
    // An absent key leaves the field as it was, while a key that is present must hold a usable
    // value. The same pattern serves the optional keys below.
    if (const auto after = node.Get("after"); after.IsValid()) {
        step.After = Seconds(after);
        if (!step.After) return "\"after\" must be a number of seconds (0 or more)";
    }
    if (const auto onEvent = node.Get("on_event"); onEvent.IsValid()) {
        const auto name = onEvent.AsString();
        if (!name || name->empty()) return "\"on_event\" must name a game event";
        step.OnEvent = *name;
    }
    if (const auto onStatus = node.Get("on_status"); onStatus.IsValid()) {
        const auto name = onStatus.AsString();
        step.OnStatus = name ? StatusFromName(*name) : std::nullopt;
        if (!step.OnStatus)
            return "\"on_status\" must be one of UnitSelection, PathDrawing, Running, Finished, LevelComplete";
    }
    if (const auto drag = node.Get("drag"); drag.IsValid()) {
        ++actions;
        step.Action = SimAction::Drag;
        if (!drag.IsObject()) return "\"drag\" must be an object with \"from\", \"to\" and \"seconds\"";
        const auto from = drag.Get("from").AsString();
        if (!from || from->empty()) return "\"drag\" needs \"from\": the name of a scene object";
        step.Drag.From = *from;
        const auto to = drag.Get("to");
        if (!to.IsArray() || to.Size() == 0) return "\"drag\" needs \"to\": a list of [x, z] points";
        for (size_t i = 0; i < to.Size(); ++i) {
            const auto point = to.At(i);
            double x = 0.0;
            double z = 0.0;
            // The tests run left to right and stop at the first failure, so At(0) and At(1) are
            // reached only for a two-element array. The index in the message counts from 0: a bad
            // second point is "point 1".
            if (!point.IsArray() || point.Size() != 2 || !Finite(point.At(0), x) || !Finite(point.At(1), z))
                return Platform::Format("\"drag\" point {0} must be [x, z]", i);
            step.Drag.To.emplace_back(static_cast<float>(x), static_cast<float>(z));
        }
        const auto seconds = Seconds(drag.Get("seconds"));
        if (!seconds) return "\"drag\" needs \"seconds\": how long the finger moves (0 or more)";
        step.Drag.Seconds = *seconds;
    }
    if (const auto event = node.Get("game_event"); event.IsValid()) {
        ++actions;
        step.Action = SimAction::GameEvent;
        const auto name = event.AsString();
        if (!name || name->empty()) return "\"game_event\" must name a game event";
        step.GameEvent = *name;
    }
    if (const auto hold = node.Get("hold"); hold.IsValid()) {
        ++actions;
        step.Action = SimAction::Hold;
        // Comparing optionals refuses false as well as values that aren't booleans, because an
        // empty optional never equals one holding true.
        if (hold.AsBool() != std::optional<bool>(true)) return "\"hold\" must be true";
    }
    if (const auto key = node.Get("key"); key.IsValid()) {
        ++actions;
        step.Action = SimAction::Key;
        const auto name = key.AsString();
        const auto code = name ? KeyFromName(*name) : std::nullopt;
        if (!code) return "\"key\" must name a key (A-Z, 0-9, F1-F12, Space, Return, Escape, arrows)";
        step.Key = *code;
    }
    if (const auto onAd = node.Get("on_ad"); onAd.IsValid()) {
        const auto kind = onAd.AsString();
        if (!kind || (*kind != "interstitial" && *kind != "rewarded" && *kind != "any"))
            return "\"on_ad\" must be \"interstitial\", \"rewarded\" or \"any\"";
        step.OnAd = *kind;
    }
    if (const auto ad = node.Get("ad"); ad.IsValid()) {
        ++actions;
        step.Action = SimAction::Ad;
        const auto name = ad.AsString();
        const auto action = name ? AdActionFromName(*name) : std::nullopt;
        if (!action || *action == Platform::Sdk::AdAction::None) return "\"ad\" must be \"watch\", \"close\" or \"fail\"";
        step.Ad = *action;
    }
    if (const auto rewarded = node.Get("show_rewarded"); rewarded.IsValid()) {
        ++actions;
        step.Action = SimAction::ShowRewarded;
        const auto placement = rewarded.AsString();
        if (!placement || placement->empty()) return "\"show_rewarded\" must name a placement";
        step.Placement = *placement;
    }
    if (const auto tap = node.Get("tap"); tap.IsValid()) {
        ++actions;
        step.Action = SimAction::Tap;
        const auto path = tap.AsString();
        // Refusing a slash at either end and two in a row means no part of the path is empty:
        // "Hud/Restart" passes, "/Hud", "Hud/" and "Hud//Restart" don't. The empty test comes
        // before front() and back(), which need at least one character.
        if (!path || path->empty() || path->front() == '/' || path->back() == '/' ||
            path->find("//") != std::string::npos)
            return "\"tap\" must name an interface object by its path (\"Hud/Restart\")";
        step.Tap = *path;
    }
    if (actions > 1) return "has more than one of \"drag\", \"game_event\", \"key\", \"tap\", \"ad\" and \"show_rewarded\"";
    return {};
}

// Fills the overrides of one ad kind, returning an empty string or a problem text. ReadAds
// prefixes that text with the kind's name. A field whose key is absent stays unset, which is how
// an override is left out.
std::string ReadAdKind(const Platform::JsonNode& node, SimAdKind& kind) {
    if (!node.IsObject()) return "is not an object";
    for (size_t i = 0; i < node.Size(); ++i) {
        const std::string_view key = node.KeyAt(i);
        static constexpr std::array<std::string_view, 7> Known = {"fill", "latency", "load_failures", "display_failure",
                                                                  "display_failures", "length", "close_after"};
        bool known = false;
        for (std::string_view k : Known) known = known || k == key;
        if (!known) return Platform::Format("has an unknown key \"{0}\"", std::string(key));
    }
    auto share = [&](const char* key, std::optional<float>& out) -> std::string {
        const auto node_ = node.Get(key);
        if (!node_.IsValid()) return {};
        const auto value = node_.AsNumber();
        // The condition is written as a negated range so that NaN, for which both comparisons are
        // false, is refused too. Both ends are allowed: 0 and 1 pass, 1.01 doesn't.
        if (!value || !(*value >= 0.0 && *value <= 1.0)) return Platform::Format("\"{0}\" must be a number from 0 to 1", key);
        out = static_cast<float>(*value);
        return {};
    };
    auto seconds = [&](const char* key, std::optional<float>& out) -> std::string {
        const auto node_ = node.Get(key);
        if (!node_.IsValid()) return {};
        const auto value = Seconds(node_);
        if (!value) return Platform::Format("\"{0}\" must be a number of seconds (0 or more)", key);
        out = static_cast<float>(*value);
        return {};
    };
    auto codes = [&](const char* key, std::optional<std::vector<int32_t>>& out) -> std::string {
        const auto node_ = node.Get(key);
        if (!node_.IsValid()) return {};
        if (!node_.IsArray() || node_.Size() == 0) return Platform::Format("\"{0}\" must be a list of error codes", key);
        std::vector<int32_t> list;
        for (size_t i = 0; i < node_.Size(); ++i) {
            const auto code = node_.At(i).AsInteger();
            // Checked before the cast because the integer may not fit 32 bits: 2147483647 is
            // accepted, 2147483648 is refused.
            if (!code || *code < INT32_MIN || *code > INT32_MAX) return Platform::Format("\"{0}\" must be a list of error codes", key);
            list.push_back(static_cast<int32_t>(*code));
        }
        out = std::move(list);
        return {};
    };
    // The braces call all six readers, in the order written, before the loop looks at any result.
    // Valid fields are therefore stored even if another one fails, and with several problems the
    // first in this order is returned.
    for (const std::string& problem : {share("fill", kind.Fill), share("display_failure", kind.DisplayFailure),
                                        seconds("length", kind.Length), seconds("close_after", kind.CloseAfter),
                                        codes("load_failures", kind.LoadFailures),
                                        codes("display_failures", kind.DisplayFailures)})
        if (!problem.empty()) return problem;
    if (const auto latency = node.Get("latency"); latency.IsValid()) {
        // Anything but a two-element array makes both ends nullopt without indexing into it. Equal
        // ends are accepted: [1, 1] passes, while [2, 1] is refused.
        const auto lo = latency.IsArray() && latency.Size() == 2 ? Seconds(latency.At(0)) : std::nullopt;
        const auto hi = latency.IsArray() && latency.Size() == 2 ? Seconds(latency.At(1)) : std::nullopt;
        if (!lo || !hi || *hi < *lo) return "\"latency\" must be [min, max] seconds";
        kind.Latency = Platform::Vector2(static_cast<float>(*lo), static_cast<float>(*hi));
    }
    return {};
}

std::string ReadAds(const Platform::JsonNode& node, SimAds& ads) {
    if (!node.IsObject()) return "is not an object";
    for (size_t i = 0; i < node.Size(); ++i) {
        const std::string_view key = node.KeyAt(i);
        static constexpr std::array<std::string_view, 6> Known = {"trace_analytics", "on_show", "reachable", "seed",
                                                                  "interstitial", "rewarded"};
        bool known = false;
        for (std::string_view k : Known) known = known || k == key;
        if (!known) return Platform::Format("has an unknown key \"{0}\"", std::string(key));
    }
    if (const auto trace = node.Get("trace_analytics"); trace.IsValid()) {
        if (!trace.AsBool()) return "\"trace_analytics\" must be true or false";
        ads.TraceAnalytics = *trace.AsBool();
    }
    if (const auto reachable = node.Get("reachable"); reachable.IsValid()) {
        if (!reachable.AsBool()) return "\"reachable\" must be true or false";
        ads.Reachable = *reachable.AsBool();
    }
    if (const auto onShow = node.Get("on_show"); onShow.IsValid()) {
        const auto name = onShow.AsString();
        const auto action = name ? AdActionFromName(*name) : std::nullopt;
        if (!action || *action == Platform::Sdk::AdAction::None) return "\"on_show\" must be \"watch\", \"close\" or \"fail\"";
        ads.OnShow = *action;
    }
    if (const auto seed = node.Get("seed"); seed.IsValid()) {
        const auto value = seed.AsInteger();
        // The range is checked on the wide integer before the cast, so 4294967295 is the largest
        // seed and 4294967296 is an error instead of wrapping to 0.
        if (!value || *value < 0 || *value > UINT32_MAX) return "\"seed\" must be a whole number from 0";
        ads.Seed = static_cast<uint32_t>(*value);
    }
    // Pairs each key with the address of its record in `ads`, so ReadAdKind writes in place.
    // Prefixes build up on the way out: a bad share reads "ads" "interstitial" "fill" must be a
    // number from 0 to 1.
    for (const auto& [key, kind] : {std::pair<const char*, SimAdKind*>{"interstitial", &ads.Interstitial},
                                    std::pair<const char*, SimAdKind*>{"rewarded", &ads.Rewarded}}) {
        const auto entry = node.Get(key);
        if (!entry.IsValid()) continue;
        const std::string problem = ReadAdKind(entry, *kind);
        if (!problem.empty()) return Platform::Format("\"{0}\" {1}", key, problem);
    }
    return {};
}

}  // namespace

std::optional<Platform::Sdk::AdAction> AdActionFromName(std::string_view name) {
    if (name == "watch") return Platform::Sdk::AdAction::Watch;
    if (name == "close") return Platform::Sdk::AdAction::Close;
    if (name == "fail") return Platform::Sdk::AdAction::Fail;
    return std::nullopt;
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        // Adds the letter's offset to KeyCode::A, which needs the enum to number A to Z without
        // gaps: 'F' is A + 5. Lower case gives the same codes, and digits count from Alpha0 in the
        // same way.
        if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::A) + (c - 'A'));
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::A) + (c - 'a'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Alpha0) + (c - '0'));
        return std::nullopt;
    }
    // A lone "F" was already taken as the letter above. One or two characters follow here, so
    // "F12" gives n = 12 and F1 + 11, while "F0" and "F13" fall outside the range and give
    // nullopt.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::F1) + n - 1);
        return std::nullopt;
    }
    static constexpr std::array<std::pair<std::string_view, KeyCode>, 10> Named = {{
        {"Space", KeyCode::Space},
        {"Return", KeyCode::Return},
        {"Escape", KeyCode::Escape},
        {"Tab", KeyCode::Tab},
        {"Backspace", KeyCode::Backspace},
        {"Delete", KeyCode::Delete},
        {"UpArrow", KeyCode::UpArrow},
        {"DownArrow", KeyCode::DownArrow},
        {"LeftArrow", KeyCode::LeftArrow},
        {"RightArrow", KeyCode::RightArrow},
    }};
    for (const auto& [text, code] : Named)
        if (text == name) return code;
    return std::nullopt;
}

std::optional<SimScript> ParseSimScript(std::string_view text, std::string& error) {
    std::string parseError;
    const auto document = Platform::JsonDocument::Parse(text, &parseError);
    if (!document) {
        error = "not valid JSON: " + parseError;
        return std::nullopt;
    }
    const Platform::JsonNode root = document->Root();
    // A root that isn't an object gives an empty node, so the array check below handles it
    // together with a missing "steps".
    const Platform::JsonNode steps = root.IsObject() ? root.Get("steps") : Platform::JsonNode{};
    if (!steps.IsArray()) {
        error = "a script is {\"steps\": [ ... ]}";
        return std::nullopt;
    }
    SimScript script;
    if (const auto ads = root.Get("ads"); ads.IsValid()) {
        const std::string problem = ReadAds(ads, script.Ads);
        if (!problem.empty()) {
            error = "\"ads\" " + problem;
            return std::nullopt;
        }
    }
    // Sized once up front so ReadStep can fill each element in place. An empty list is accepted
    // and gives a script with no steps.
    script.Steps.resize(steps.Size());
    for (size_t i = 0; i < steps.Size(); ++i) {
        const std::string problem = ReadStep(steps.At(i), script.Steps[i]);
        if (!problem.empty()) {
            // Steps are numbered from 1 in messages: a fault at index 0 reads "step 1 ...".
            error = Platform::Format("step {0} {1}", i + 1, problem);
            return std::nullopt;
        }
    }
    return script;
}

std::optional<SimScript> LoadSimScript(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    // Copies the file in one go. The error texts don't name the file, so a caller that wants it
    // shown must add it.
    text << in.rdbuf();
    return ParseSimScript(text.str(), error);
}

}  // namespace Ironvale::App
