#pragma once
// Our own reading of the three header packets of an Ogg Vorbis stream (identification, comments,
// setup), done before the decoder library sees a file. The library trusts the counts and sizes
// in these headers and sizes its tables by them, so a damaged header could have it wrap a size,
// ask for gigabytes or lose memory. Every count, index and size is checked here against the
// format's ranges, the bits left in its packet and bounds no game sound comes near; a file that
// fails is refused with the reason.

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::Audio::Vorbis {

// What the headers declare, for a caller that wants it.
struct StreamFacts {
    int32_t Channels = 0;
    int32_t Rate = 0;
    int32_t ShortBlock = 0;
    int32_t LongBlock = 0;
    int32_t Codebooks = 0;
    // Entries times dimensions, summed over the codebooks: what the decoder's tables grow with.
    int64_t CodebookValues = 0;
};

// Bounds far above what an encoder writes for a game's sounds (measured on files at every
// quality from 8 to 48 kHz, one to six channels), yet small enough that no table the decoder
// builds from them can wrap its size arithmetic.
inline constexpr int32_t MaxChannels = 8;
inline constexpr int64_t MaxValuesPerCodebook = int64_t{1} << 20;
inline constexpr int64_t MaxCodebookValues = int64_t{1} << 22;

// Empty when the stream's header pages and packets are sound; otherwise why not, as a phrase
// ("codebook 3 claims more lookup values than its packet holds").
[[nodiscard]] std::string CheckHeaders(std::string_view bytes, StreamFacts* facts = nullptr);

}  // namespace Platform::Audio::Vorbis
