#pragma once
// A component that writes every engine callback it receives into a shared journal.

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace Testing {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Probe : public Platform::Component {
public:
    IRONVALE_COMPONENT(Probe, Platform::Component)

    explicit Probe(std::string label = "probe") : Label(std::move(label)) {}

    std::string Label;
    std::function<void(Probe&)> OnAwake;  // extra work done inside Awake
    std::function<void(Probe&)> OnUpdate;

    void Awake() override { Note("Awake"); if (OnAwake) OnAwake(*this); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); if (OnUpdate) OnUpdate(*this); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

private:
    void Note(const char* callback) { Journal().push_back(Label + "." + callback); }
};

// Only Update: what the loop should visit and nothing more.
class Counter : public Platform::Component {
public:
    IRONVALE_COMPONENT(Counter, Platform::Component)
    int Updates = 0;
    void Update() override { ++Updates; }
};

}  // namespace Testing
