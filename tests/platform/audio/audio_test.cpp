#include <SDL.h>
#include <gtest/gtest.h>

#include <iterator>

#include <cmath>
#include <cstdint>
#include <cstdlib>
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

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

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

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every real Ogg file at hand (the media corpus's, one to six channels, 8 to 48 kHz, lowest to
// highest quality, and whatever the game ships) passes the header check, fits the decoder's
// working memory and decodes whole: the samples the decoder gives for the whole file at once,
// the first two channels of more.
TEST_F(AudioFiles, OggFilesGiveTheSamplesTheDecoderGives) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(IRONVALE_MEDIA_CORPUS)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".ogg.bin")) files.emplace_back(name.substr(0, name.size() - 4), ReadBytes(entry.path()).substr(1));
    }
    for (const auto& entry : fs::recursive_directory_iterator(IRONVALE_SHIPPED_ASSETS))
        if (entry.path().extension() == ".ogg") files.emplace_back("shipped_" + entry.path().filename().string(), ReadBytes(entry.path()));
    ASSERT_GE(files.size(), 6u);
    for (const auto& [name, bytes] : files) {
        int channels = 0;
        int rate = 0;
        short* decoded = nullptr;
        const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                                    &channels, &rate, &decoded);
        ASSERT_GT(frames, 0) << name;
        std::vector<int16_t> expected;
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < std::min(channels, 2); ++c) expected.push_back(decoded[static_cast<size_t>(f) * channels + c]);
        std::free(decoded);

        Write(name, bytes);
        LogCapture log;
        AudioClip* clip = AssetStore::Load<AudioClip>("audio/" + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(log.Count(LogLevel::Error), 0u) << name;
        EXPECT_EQ(clip->Frequency(), rate) << name;
        EXPECT_EQ(clip->Channels(), std::min(channels, 2)) << name;
        EXPECT_EQ(clip->Samples(), expected) << name;
    }
}

// Where each byte of packet `packet` (0 the first) of an Ogg file sits in the file.
std::vector<size_t> PacketBytes(const std::string& ogg, int packet) {
    std::vector<size_t> where;
    int index = 0;
    for (size_t page = 0; page + 27 <= ogg.size() && index <= packet;) {
        const size_t segments = static_cast<uint8_t>(ogg[page + 26]);
        size_t data = page + 27 + segments;
        for (size_t s = 0; s < segments; ++s) {
            const size_t lacing = static_cast<uint8_t>(ogg[page + 27 + s]);
            for (size_t i = 0; i < lacing && index == packet; ++i) where.push_back(data + i);
            data += lacing;
            if (lacing < 255) ++index;
        }
        page = data;
    }
    return where;
}

// A damaged Ogg file: `bits` bits at bit `at` of packet `packet` set to `value` (least
// significant bit first, as the format packs them). A negative `at` counts back from the end of
// the packet's last bit set (the setup header's framing bit: -1 is that bit itself).
std::string Damaged(std::string ogg, int packet, int64_t at, int bits, uint32_t value) {
    const std::vector<size_t> where = PacketBytes(ogg, packet);
    if (at < 0) {
        const auto last = static_cast<uint8_t>(ogg[where.back()]);
        int highest = 7;
        while (highest > 0 && (last & (1 << highest)) == 0) --highest;
        at += static_cast<int64_t>(where.size() - 1) * 8 + highest + 1;
    }
    for (int i = 0; i < bits; ++i) {
        const auto bit = static_cast<size_t>(at + i);
        char& byte = ogg[where.at(bit / 8)];
        const auto mask = static_cast<char>(1 << (bit % 8));
        byte = static_cast<char>((value >> i & 1u) != 0 ? byte | mask : byte & ~mask);
    }
    return ogg;
}

// A damaged header is refused by our own reading of it before the decoder sees it: one error
// line, naming the file and what is wrong. Counts, sizes and indexes of every section, the pages
// that carry the headers, and the files the media fuzzer found the decoder mishandling (it leaked,
// asked for gigabytes, wrapped or sent negative a size it allocated).
TEST_F(AudioFiles, DamagedOggHeadersAreRefusedNamingTheFile) {
    const std::string ogg = ReadBytes(IRONVALE_OGG_SEED).substr(1);
    const auto fuzzFound = [](const char* name) { return ReadBytes(fs::path(IRONVALE_MEDIA_CORPUS) / name).substr(1); };
    const size_t secondPage = 27 + static_cast<uint8_t>(ogg[26]) + static_cast<uint8_t>(ogg[27]);
    std::string otherStream = ogg;
    otherStream[secondPage + 14] ^= 0x5A;  // its serial number
    std::string notStarted = ogg;
    notStarted[5] = 0;  // the first page does not say it begins a stream
    std::string notContinued = ogg;
    notContinued[5] = 0x03;  // the first page claims to continue a packet
    const struct {
        const char* File;
        std::string Bytes;
        const char* Says;
    } cases[] = {
        {"no_start.ogg", notStarted, "first page"},
        {"continues.ogg", notContinued, "continuation"},
        {"two_streams.ogg", otherStream, "one stream"},
        {"cut_in_setup.ogg", ogg.substr(0, PacketBytes(ogg, 2)[200]), "end early"},
        {"version.ogg", Damaged(ogg, 0, 7 * 8, 8, 1), "version"},
        {"no_channels.ogg", Damaged(ogg, 0, 11 * 8, 8, 0), "0 channels"},
        {"many_channels.ogg", Damaged(ogg, 0, 11 * 8, 8, 200), "200 channels"},
        {"no_rate.ogg", Damaged(ogg, 0, 12 * 8, 32, 0), "rate of 0"},
        {"long_block_shorter.ogg", Damaged(ogg, 0, 28 * 8, 8, 0x8B), "block sizes"},
        {"block_too_long.ogg", Damaged(ogg, 0, 28 * 8, 8, 0xE9), "block sizes"},
        {"no_framing.ogg", Damaged(ogg, 0, 29 * 8, 8, 0), "framing"},
        {"codebooks_missing.ogg", Damaged(ogg, 2, 7 * 8, 8, 255), "codebook"},
        {"codebook_sync.ogg", Damaged(ogg, 2, 8 * 8, 8, 'X'), "codebook 0 does not begin"},
        {"codebook_flat.ogg", Damaged(ogg, 2, 11 * 8, 16, 0), "codebook 0 has no dimensions"},
        {"codebook_gigabytes.ogg", Damaged(Damaged(ogg, 2, 11 * 8, 16, 0xFFFF), 2, 13 * 8, 24, 0xFFFFFF), "more than any sound needs"},
        {"codebook_entries.ogg", Damaged(Damaged(ogg, 2, 11 * 8, 16, 1), 2, 13 * 8, 24, 0xFFFFF), "codebook 0"},
        {"mode_mapping.ogg", Damaged(ogg, 2, -9, 8, 0xFF), "names a mapping"},
        {"mode_window.ogg", Damaged(ogg, 2, -41, 16, 3), "unknown window"},
        {"setup_framing.ogg", Damaged(ogg, 2, -1, 1, 0), "setup header ends early"},
        {"fuzz_codebook_size_wraps.ogg", fuzzFound("ogg_codebook_size_wraps.bin"), "end early"},
        {"fuzz_decoder_loses_memory.ogg", fuzzFound("ogg_decoder_loses_memory.bin"), "codebook 2"},
        {"fuzz_setup_asks_gigabytes.ogg", fuzzFound("ogg_setup_asks_gigabytes.bin"), "end early"},
        {"fuzz_setup_size_goes_negative.ogg", fuzzFound("ogg_setup_size_goes_negative.bin"), "codebook 4"},
    };
    for (const auto& c : cases) {
        Write(c.File, c.Bytes);
        LogCapture log;
        EXPECT_EQ(AssetStore::Load<AudioClip>(std::string("audio/") + c.File), nullptr) << c.File;
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.File;
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("audio/") + c.File)) << c.File;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.Says)) << c.File << " should say: " << c.Says;
    }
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
