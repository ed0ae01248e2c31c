#pragma once
// The navigation tests' level: a 12 × 20 field (ground top at y = 0) cut across at z = 0 by a
// wall from the left edge to x = 3, so the way from one half to the other is the gap x 3..6;
// and, beyond the far edge, an island no path reaches.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/physics_kit.h"

namespace Testing {

// Distance across the ground, ignoring height.
inline float Flat(const Platform::Vector3& a, const Platform::Vector3& b) {
    return glm::length(Platform::Vector3(a.x - b.x, 0.f, a.z - b.z));
}

inline void BuildField() {
    AddBox(Placed("Ground", {0.f, -0.5f, 0.f}, kGround), {12.f, 1.f, 20.f});
    AddBox(Placed("Wall", {-1.5f, 0.5f, 0.f}, kObstacle), {9.f, 1.f, 1.f});
    AddBox(Placed("Island", {0.f, -0.5f, 13.f}, kGround), {3.f, 1.f, 3.f});
}

class NavField : public ::testing::Test {
protected:
    void SetUp() override {
        NameFieldLayers();
        BuildField();
    }
    void TearDown() override {
        ResetGlobals();
        Platform::Navigation::NavMesh::SetSettings({});
    }

    Platform::LogCapture _quiet;
    Platform::Engine _engine;
};

}  // namespace Testing
