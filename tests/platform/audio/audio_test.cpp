#include <SDL.h>
#include <gtest/gtest.h>

#include <iterator>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/asset_store.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace {

namespace fs = std::filesystem;
using Platform::AssetStore;
using Platform::Engine;
using Platform::GameObject;
using Platform::LogCapture;
using Platform::LogLevel;
using namespace Platform::Audio;

// A PCM WAV file of a sine, `bits` 8 or 16.
std::string Wav(int rate, int channels, int bits, float seconds) {
    const int frames = static_cast<int>(static_cast<float>(rate) * seconds);
    const int bytesPerSample = bits / 8;
    const uint32_t dataSize = static_cast<uint32_t>(frames * channels * bytesPerSample);
    std::string out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    out += "RIFF";
    u32(36 + dataSize);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * bytesPerSample));
    u16(static_cast<uint16_t>(channels * bytesPerSample));
    u16(static_cast<uint16_t>(bits));
    out += "data";
    u32(dataSize);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const float v = std::sin(static_cast<float>(f) * 0.05f);
            if (bits == 8) out.push_back(static_cast<char>(static_cast<uint8_t>(128 + v * 100)));
            else u16(static_cast<uint16_t>(static_cast<int16_t>(v * 20000)));
        }
    return out;
}

// The same file with its data chunk claiming `length` bytes.
std::string ClaimingData(std::string wav, uint32_t length) {
    for (int i = 0; i < 4; ++i) wav[40 + static_cast<size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return wav;
}

class AudioFiles : public testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("ironvale_audio_" + std::to_string(::getpid()));
        fs::create_directories(root / "audio");
        AssetStore::SetRoot(root);
    }
    void TearDown() override {
        AssetStore::Clear();
        AssetStore::SetRoot(AssetStore::ResolveRoot(std::nullopt));
        fs::remove_all(root);
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(root / "audio" / name, std::ios::binary) << bytes;
    }
    fs::path root;
};

struct ClipCase {
    const char* File;
    std::string Bytes;
    bool Loads;
    int Frequency;
    int Channels;
    float Length;
};

TEST_F(AudioFiles, ClipsLoadByExtensionOrReportTheFile) {
    const ClipCase cases[] = {
        {"hit.wav", Wav(22050, 1, 16, 0.5f), true, 22050, 1, 0.5f},
        {"shot.wav", Wav(44100, 2, 8, 0.25f), true, 44100, 2, 0.25f},  // 8-bit becomes 16-bit
        {"broken.wav", "RIFF\x10\0\0\0WAVEjunk", false, 0, 0, 0.f},
        {"empty.wav", Wav(22050, 1, 16, 0.f), false, 0, 0, 0.f},  // a data chunk of no samples
        {"slow.wav", Wav(500, 1, 16, 0.5f), false, 0, 0, 0.f},    // a rate the mixer cannot play
        {"claims.wav", ClaimingData(Wav(22050, 1, 16, 0.1f), 0xFFFFFF00u), false, 0, 0, 0.f},  // gigabytes
        {"bare.wav", Wav(22050, 1, 16, 0.1f).substr(8), false, 0, 0, 0.f},  // no RIFF header
        {"broken.ogg", "OggS but not really", false, 0, 0, 0.f},
    };
    for (const ClipCase& c : cases) {
        Write(c.File, c.Bytes);
        LogCapture log;
        AudioClip* clip = AssetStore::Load<AudioClip>(std::string("audio/") + c.File);
        ASSERT_EQ(clip != nullptr, c.Loads) << c.File;
        if (!c.Loads) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.File)) << c.File;
            continue;
        }
        EXPECT_EQ(clip->Frequency(), c.Frequency) << c.File;
        EXPECT_EQ(clip->Channels(), c.Channels) << c.File;
        EXPECT_NEAR(clip->Length(), c.Length, 1e-3f) << c.File;
    }
    LogCapture log;
    EXPECT_EQ(AssetStore::Load<AudioClip>("audio/missing.wav"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// Ogg Vorbis is decoded piece by piece: the whole clip, at its own rate (0.1 s at 8 kHz here).
// Samples as SDL's reader gives them, converted to 16-bit as the clip loader asks.
std::vector<int16_t> SdlSamples(const std::string& bytes, int& rate, int& channels) {
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &format, &buffer, &length) == nullptr)
        return {};
    rate = format.freq;
    channels = format.channels;
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, format.channels, format.freq);
    std::vector<uint8_t> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::copy_n(buffer, length, work.data());
    SDL_FreeWAV(buffer);
    cvt.len = static_cast<int>(length);
    cvt.buf = work.data();
    if (cvt.needed != 0) SDL_ConvertAudio(&cvt);
    std::vector<int16_t> samples((cvt.needed != 0 ? static_cast<size_t>(cvt.len_cvt) : length) / 2);
    std::memcpy(samples.data(), work.data(), samples.size() * 2);
    return samples;
}

// `wav` with a chunk inserted before its data chunk, the RIFF size kept right.
std::string WithChunkBeforeData(std::string wav, const std::string& id, const std::string& body) {
    std::string chunk = id;
    for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<char>((body.size() >> (8 * i)) & 0xFF));
    chunk += body;
    if (body.size() % 2 != 0) chunk.push_back('\0');
    wav.insert(wav.find("data"), chunk);
    const auto riff = static_cast<uint32_t>(wav.size() - 8);
    for (int i = 0; i < 4; ++i) wav[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
    return wav;
}

// Plain 16-bit files are read without SDL, and every file, plain or not, gives the samples SDL's
// reader gives: the loader's own reader must not differ from it in any file it takes.
TEST_F(AudioFiles, WavFilesGiveTheSamplesSdlReads) {
    std::string truncated = Wav(22050, 1, 16, 0.1f);
    truncated.resize(truncated.size() - 10);  // the data chunk claims more than the file holds
    std::string trailing = Wav(22050, 2, 16, 0.1f) + "junk";
    const std::pair<const char*, std::string> cases[] = {
        {"mono.wav", Wav(22050, 1, 16, 0.2f)},
        {"stereo.wav", Wav(44100, 2, 16, 0.1f)},
        {"listed.wav", WithChunkBeforeData(Wav(22050, 1, 16, 0.1f), "LIST", "INFOname")},
        {"odd_note.wav", WithChunkBeforeData(Wav(22050, 2, 16, 0.1f), "LIST", "odd")},
        {"eight_bit.wav", Wav(11025, 2, 8, 0.1f)},
        {"truncated.wav", truncated},
        {"trailing.wav", trailing},
    };
    for (const auto& [name, bytes] : cases) {
        Write(name, bytes);
        int rate = 0;
        int channels = 0;
        const std::vector<int16_t> expected = SdlSamples(bytes, rate, channels);
        LogCapture log;
        AudioClip* clip = AssetStore::Load<AudioClip>(std::string("audio/") + name);
        ASSERT_EQ(clip != nullptr, !expected.empty()) << name;
        if (clip == nullptr) continue;
        EXPECT_EQ(clip->Frequency(), rate) << name;
        EXPECT_EQ(clip->Channels(), channels) << name;
        EXPECT_EQ(clip->Samples(), expected) << name;
    }
}

TEST_F(AudioFiles, AnOggFileDecodesWhole) {
    std::ifstream in(IRONVALE_OGG_SEED, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100u);
    Write("click.ogg", bytes.substr(1));
    LogCapture log;
    AudioClip* clip = AssetStore::Load<AudioClip>("audio/click.ogg");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Frequency(), 8000);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_NEAR(clip->Length(), 0.1f, 0.01f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// A 0.5 s clip made in code.
std::unique_ptr<AudioClip> HalfSecond() { return std::make_unique<AudioClip>(22050, 1, std::vector<int16_t>(11025, 100)); }

// The same clip time whether sound is mixed (loopback device) or nowhere at all.
class Sources : public testing::TestWithParam<BackendChoice> {
protected:
    void SetUp() override {
        engine.AddModule(std::make_unique<AudioModule>(GetParam()));
        clip = HalfSecond();
        source = &GameObject::Create("Speaker").AddComponent<AudioSource>();
        source->SetClip(clip.get());
    }
    Engine engine;  // 60 frames a second
    std::unique_ptr<AudioClip> clip;
    AudioSource* source = nullptr;
};

TEST_P(Sources, ClipTimeRunsWithRealTimeAndPitch) {
    struct Case {
        bool Loop;
        float Pitch;
        int Frames;
        bool Playing;
        float Time;
    };
    const Case cases[] = {
        {false, 1.f, 20, true, 20.f / 60.f},
        {false, 1.f, 31, false, 0.f},            // past its 0.5 s
        {true, 1.f, 40, true, 40.f / 60.f - 0.5f},  // wrapped around
        {false, 2.f, 14, true, 28.f / 60.f},
        {false, 2.f, 16, false, 0.f},
        {false, 0.5f, 50, true, 25.f / 60.f},
    };
    for (const Case& c : cases) {
        source->SetLoop(c.Loop);
        source->SetPitch(c.Pitch);
        source->Play();
        engine.RunFrames(static_cast<uint64_t>(c.Frames));
        EXPECT_EQ(source->IsPlaying(), c.Playing) << c.Frames << " frames at pitch " << c.Pitch;
        EXPECT_NEAR(source->Time(), c.Time, 1e-3f) << c.Frames << " frames at pitch " << c.Pitch;
        source->Stop();
    }
}

TEST_P(Sources, OneShotsOverlapAndStopEndsEverything) {
    auto shot = HalfSecond();
    source->PlayOneShot(*shot);
    engine.RunFrames(10);
    source->PlayOneShot(*shot, 0.5f);
    source->PlayOneShot(*shot);
    EXPECT_EQ(source->OneShotCount(), 3u);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0.f);  // the clip itself is not playing
    engine.RunFrames(21);  // the first one-shot has run out
    EXPECT_EQ(source->OneShotCount(), 2u);
    source->Play();
    EXPECT_EQ(source->OneShotCount(), 2u);  // playing the clip leaves the one-shots alone
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->OneShotCount(), 0u);
}

TEST_P(Sources, SoundIgnoresTheTimeScaleAndStopsWithItsObject) {
    source->Play();
    Platform::Time::SetTimeScale(0.f);  // the shop is open
    engine.RunFrames(12);
    EXPECT_NEAR(source->Time(), 0.2f, 1e-3f);
    source->GetGameObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_P(Sources, BadRequestsSayOneLine) {
    LogCapture log;
    auto& empty = GameObject::Create("Empty").AddComponent<AudioSource>();
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
    source->SetPitch(0.f);
    EXPECT_FLOAT_EQ(source->Pitch(), 1.f);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 2u);
}

INSTANTIATE_TEST_SUITE_P(Audio, Sources, testing::Values(BackendChoice::LoopbackOnly, BackendChoice::Silent),
                         [](const auto& info) { return info.param == BackendChoice::Silent ? "Silent" : "Loopback"; });

TEST(AudioBackends, WithoutADeviceOneWarningAndStillPlaying) {
    LogCapture log;
    auto backend = OpenBackend(BackendChoice::Automatic);
    ASSERT_TRUE(backend);
    const std::string kind = backend->Kind();
    if (kind == "device") {
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    } else {
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "silent"));
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // A voice on the loopback mixer is real; the silent backend hands out none.
    auto clip = HalfSecond();
    const uint32_t voice = backend->Start(*clip, 1.f, 1.f, false, 0.f);
    EXPECT_EQ(voice != 0, kind != "silent");
    backend->Update(0.1f);
    backend->Stop(voice);
    EXPECT_EQ(OpenBackend(BackendChoice::Silent)->Start(*clip, 1.f, 1.f, false, 0.f), 0u);
}

}  // namespace
