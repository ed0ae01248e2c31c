// The game's own mixer: what a voice of a clip sounds like in the mixed stereo block.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"

using Platform::Audio::AudioClip;
using Platform::Audio::Detail::Mixer;
using Platform::Audio::Detail::Voice;

namespace {

constexpr int32_t kRate = 1000;  // mixing rate of these tests: one frame a millisecond

// Stereo frames of a mix: left, right.
struct Block {
    // Samples are interleaved, so frame f sits at 2f (left) and 2f + 1 (right).
    std::vector<int16_t> Samples;
    [[nodiscard]] int16_t Left(size_t frame) const { return Samples[frame * 2]; }
    [[nodiscard]] int16_t Right(size_t frame) const { return Samples[frame * 2 + 1]; }
};

// Takes a length in frames, while the buffer holds two samples for each. Voices carry on where the
// last call left them, so two calls on one mixer give consecutive stretches of sound.
Block Mix(Mixer& mixer, size_t frames) {
    Block block;
    block.Samples.resize(frames * 2);
    mixer.Mix(block.Samples.data(), frames, kRate);
    return block;
}

// The sum is done in int and then narrowed, so the last value has to fit 16 bits: Ramp(0, 1000,
// 10) ends at 9000.
std::vector<int16_t> Ramp(int16_t from, int16_t step, size_t count) {
    std::vector<int16_t> samples;
    for (size_t i = 0; i < count; ++i) samples.push_back(static_cast<int16_t>(from + step * static_cast<int16_t>(i)));
    return samples;
}

// Offsets are in seconds: 0.004 at 1000 frames a second starts at frame 4, value 4000. Pitch is
// the step through the clip: 2 reads every second sample and runs out after five frames, 0.5 lands
// midway between samples, giving 500 between 0 and 1000.
TEST(Mixer, AVoiceSoundsAtItsGainPitchAndOffset) {
    struct Case {
        const char* Name;
        float Gain, Pitch, Offset;
        std::vector<int16_t> Expected;  // left channel of the first frames (a mono clip plays on both)
    };
    // A mono clip at the mixing rate: 0, 1000, 2000, … 9000 (ten frames).
    const std::vector<Case> cases = {
        {"as recorded", 1.f, 1.f, 0.f, {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 0, 0}},
        {"half as loud", 0.5f, 1.f, 0.f, {0, 500, 1000, 1500}},
        {"twice as fast ends in half the time", 1.f, 2.f, 0.f, {0, 2000, 4000, 6000, 8000, 0, 0}},
        {"half as fast is interpolated", 1.f, 0.5f, 0.f, {0, 500, 1000, 1500, 2000}},
        {"from an offset", 1.f, 1.f, 0.004f, {4000, 5000, 6000, 7000, 8000, 9000, 0}},
        {"an offset past the end is silent", 1.f, 1.f, 0.5f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AudioClip clip(kRate, 1, Ramp(0, 1000, 10));
        Mixer mixer;
        // Even the offset past the end must yield a voice id; that voice is merely silent.
        ASSERT_NE(mixer.Start(clip, c.Gain, c.Pitch, false, c.Offset), 0u);
        const Block block = Mix(mixer, c.Expected.size());
        for (size_t f = 0; f < c.Expected.size(); ++f) {
            EXPECT_NEAR(block.Left(f), c.Expected[f], 1) << "frame " << f;
            EXPECT_EQ(block.Right(f), block.Left(f)) << "frame " << f;
        }
    }
}

TEST(Mixer, VoicesLoopSumAndStop) {
    AudioClip mono(kRate, 1, Ramp(100, 100, 4));   // 100 200 300 400
    AudioClip stereo(kRate, 2, {1000, -1000, 2000, -2000});
    Mixer mixer;
    const uint32_t looping = mixer.Start(mono, 1.f, 1.f, true, 0.f);
    const uint32_t once = mixer.Start(stereo, 1.f, 1.f, false, 0.f);
    ASSERT_NE(looping, once);
    // The stereo clip lasts two frames: frame 0 is 100 + 1000 on the left and 100 - 1000 on the
    // right. From frame 2 only the loop is heard, and it wraps to 100 at frame 4.
    Block block = Mix(mixer, 6);
    const std::vector<int16_t> left = {1100, 2200, 300, 400, 100, 200};
    const std::vector<int16_t> right = {-900, -1800, 300, 400, 100, 200};
    for (size_t f = 0; f < left.size(); ++f) {
        EXPECT_NEAR(block.Left(f), left[f], 1) << "frame " << f;
        EXPECT_NEAR(block.Right(f), right[f], 1) << "frame " << f;
    }
    EXPECT_EQ(mixer.Playing(), 1u) << "the one-shot ran out; the loop goes on";
    mixer.Change(looping, [](Voice& v) { v.Loop = false; });
    // Six frames into a loop of four leaves it at its third sample, so this block begins 300, 400
    // and then falls silent.
    block = Mix(mixer, 4);
    EXPECT_NEAR(block.Left(1), 400, 1);
    EXPECT_EQ(block.Left(2), 0) << "no longer looping: it ends";
    // Both voices have already run out here, so stopping an ended voice has to be harmless too.
    mixer.Stop(once);
    mixer.Stop(looping);
    EXPECT_EQ(mixer.Playing(), 0u);
    mixer.Stop(12345);  // unknown voices are ignored
}

TEST(Mixer, ListenerGainScalesAndLoudSumsClip) {
    AudioClip loud(kRate, 1, std::vector<int16_t>(8, 30000));
    Mixer mixer;
    mixer.Start(loud, 1.f, 1.f, false, 0.f);
    mixer.Start(loud, 1.f, 1.f, false, 0.f);
    EXPECT_EQ(Mix(mixer, 1).Left(0), 32767) << "two loud voices clip instead of wrapping round";
    // The gain must act on the unclipped sum: 60000 * 0.25 is 15000, whereas clipping first would
    // give about 8192.
    mixer.SetListenerGain(0.25f);
    EXPECT_NEAR(Mix(mixer, 1).Left(0), 15000, 1);
    AudioClip empty(kRate, 1, {});
    EXPECT_EQ(mixer.Start(empty, 1.f, 1.f, false, 0.f), 0u) << "nothing to play, no voice";
}

TEST(Mixer, AClipHandedToTwoMixersPlaysInEach) {
    AudioClip clip(kRate, 1, std::vector<int16_t>(4, 1000));
    Mixer first;
    Mixer second;
    first.Start(clip, 1.f, 1.f, false, 0.f);
    second.Start(clip, 0.5f, 1.f, false, 0.f);
    first.Start(clip, 1.f, 1.f, false, 0.f);  // the clip's id is the second mixer's now
    // Both voices in the first mixer must sound, 1000 + 1000, including the one started before the
    // second mixer took the clip.
    EXPECT_NEAR(Mix(first, 1).Left(0), 2000, 1);
    EXPECT_NEAR(Mix(second, 1).Left(0), 500, 1);
}

}  // namespace
