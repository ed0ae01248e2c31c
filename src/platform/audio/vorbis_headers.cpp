/*
 * Reads the start of an Ogg Vorbis file and returns the first thing out of bounds as a phrase, or
 * an empty string. HeaderPackets joins page segments into three packets; ReadIdentification and
 * ReadComments go through theirs by byte offset, while ReadSetup runs one Bits reader through the
 * third and passes it from part to part. The order counts: channels and block size from the first
 * packet bound the residues and mappings, and floors and residues name codebooks by index, so
 * those are read before them. CheckHeaders stops at the first failure and gives out the facts only
 * when all has passed.
 */
#include "platform/audio/internal/vorbis_headers.h"

// Written from the Ogg page layout and the Vorbis I header layout: the identification header
// (version, channels, rate, the two block sizes), the comment header (vendor text and a list of
// length-prefixed comments) and the setup header (codebooks, time placeholders, floors, residues,
// mappings, modes), its fields packed least significant bit first.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/core/format.h"

namespace Platform::Audio::Vorbis {

namespace {

// The caller must have checked that four bytes follow `at`. Going from the highest byte down puts
// the first one lowest: 44 AC 00 00 in hex gives 0xAC44, or 44100. The cast to uint8_t keeps bytes
// above 127 from being sign-extended.
uint32_t Little32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// The first three packets of the stream. Pages must be Ogg pages of one logical stream, the
// first one beginning it and holding the identification header alone, and each page's
// continuation flag must say whether the packet before it was left unfinished: then these are
// the packets any reader of the stream sees.
std::string HeaderPackets(std::string_view bytes, std::array<std::string, 3>& packets) {
    size_t count = 0;
    std::string packet;
    bool unfinished = false;
    bool first = true;
    uint32_t serial = 0;
    size_t at = 0;
    while (count < packets.size()) {
        // `at` does not pass the end of the bytes, so the subtraction cannot wrap. 27 is the fixed
        // part of a page header, up to and including the segment count.
        if (bytes.size() - at < 27) return "its header pages end early";
        if (bytes.substr(at, 4) != "OggS") return "it is not made of Ogg pages";
        if (bytes[at + 4] != 0) return "a page has an unknown layout version";
        const auto flags = static_cast<uint8_t>(bytes[at + 5]);
        if ((flags & ~0x07u) != 0) return "a page has unknown flags";
        const bool continued = (flags & 0x01u) != 0;
        const bool begins = (flags & 0x02u) != 0;
        const uint32_t pageSerial = Little32(bytes, at + 14);
        if (first) {
            if (!begins) return "its first page does not begin a stream";
            serial = pageSerial;
        } else if (begins || pageSerial != serial) {
            return "its header pages are not of one stream";
        }
        // `unfinished` carries over from the page before. A mismatch would mean a lost page or a
        // packet glued onto the wrong beginning.
        if (continued != unfinished) return "a page's continuation flag does not match the packet before it";
        const size_t segments = static_cast<uint8_t>(bytes[at + 26]);
        // The segment table, one byte a segment, lies between the fixed header and the page's
        // data.
        size_t data = at + 27 + segments;
        if (data > bytes.size()) return "its header pages end early";
        // Stops as soon as the third packet is whole; segments after it on the same page are not
        // looked at.
        for (size_t i = 0; i < segments && count < packets.size(); ++i) {
            const size_t lacing = static_cast<uint8_t>(bytes[at + 27 + i]);
            if (lacing > bytes.size() - data) return "its header pages end early";
            packet.append(bytes.data() + data, lacing);
            data += lacing;
            // A segment of 255 bytes says the packet goes on, a shorter one ends it. A packet of
            // 300 bytes is laid out as 255 and 45, one of 510 as 255, 255 and 0. `packet` lives
            // outside the page loop so that it can grow across pages.
            unfinished = lacing == 255;
            if (!unfinished) {
                packets[count++] = std::move(packet);
                // A moved-from string has no promised content, so it is emptied before the next
                // packet is appended.
                packet.clear();
            }
        }
        // A first page without segments leaves the count at 0 and is refused here as well.
        if (first && (count != 1 || unfinished)) return "its first page holds more than the identification header";
        first = false;
        at = data;
    }
    return {};
}

// A header packet read a few bits at a time, least significant first. Past the end every read
// gives 0 and the reader remembers it ran out.
class Bits {
public:
    explicit Bits(std::string_view packet) : _packet(packet) {}

    // Takes the bits byte by byte, at most 8 at a time, and puts each piece above those before it.
    // With bytes E0 and 01 in hex and 5 bits already used, Read(5) takes 3 bits (7) from the first
    // byte and 2 bits (1) from the second: 7 + (1 << 3) = 15. `count` may be 0, which gives 0, and
    // must not exceed 32.
    uint32_t Read(int count) {
        if (static_cast<uint64_t>(count) > Left()) {
            _ranOut = true;
            // Moving to the end makes later reads of one bit or more fail too, so a short packet
            // cannot come back into step, and callers may check RanOut after several reads.
            _at = _packet.size() * 8;
            return 0;
        }
        uint32_t value = 0;
        int got = 0;
        while (got < count) {
            const int shift = static_cast<int>(_at & 7);
            const int take = std::min(8 - shift, count - got);
            const uint32_t piece = (static_cast<uint32_t>(static_cast<uint8_t>(_packet[_at >> 3])) >> shift) & ((1u << take) - 1u);
            value |= piece << got;
            got += take;
            _at += static_cast<uint64_t>(take);
        }
        return value;
    }
    void Skip(uint64_t count) {
        // Compared with what is left rather than added to the position, so a huge count cannot
        // wrap it.
        if (count > Left()) {
            _ranOut = true;
            _at = _packet.size() * 8;
            return;
        }
        _at += count;
    }
    // The position does not go past the packet's end, so this does not go below 0.
    [[nodiscard]] uint64_t Left() const { return _packet.size() * 8 - _at; }
    [[nodiscard]] bool RanOut() const { return _ranOut; }

private:
    std::string_view _packet;
    uint64_t _at = 0;
    bool _ranOut = false;
};

// Bits needed to write `value`: 0 for 0, 1 for 1, 2 for 2 and 3, ...
int BitsFor(uint32_t value) {
    int bits = 0;
    for (; value != 0; value >>= 1) ++bits;
    return bits;
}

// `base` to the power `exponent`, or anything above `limit` once it passes it.
uint64_t PowerUpTo(uint64_t base, uint32_t exponent, uint64_t limit) {
    // 0 and 1 do not grow, and the loop would run through the whole exponent for nothing.
    if (base <= 1) return base;
    uint64_t value = 1;
    for (uint32_t i = 0; i < exponent; ++i) {
        value *= base;
        // Stopping at the first step past the limit keeps the product small. With a limit of 81, 3
        // to the power 4 gives 81, while 4 to the power 4 reaches 256 and returns 82.
        if (value > limit) return limit + 1;
    }
    return value;
}

// The values a lookup of type 1 holds: the largest r with r to the power `dimensions` at most
// `entries` (each entry takes one value per dimension from those r).
uint64_t LatticeValues(uint32_t entries, uint32_t dimensions) {
    // Only a first guess: the floating-point root can land just beside a whole number. For 81
    // entries in 4 dimensions it may give 2 or 3; the loops below settle it in whole numbers at 3,
    // since 3 to the power 4 is 81 and 4 to the power 4 is more. `dimensions` must not be 0.
    auto r = static_cast<uint64_t>(std::floor(std::pow(static_cast<double>(entries), 1.0 / dimensions)));
    r = std::max<uint64_t>(r, 1);
    while (PowerUpTo(r + 1, dimensions, entries) <= entries) ++r;
    while (r > 1 && PowerUpTo(r, dimensions, entries) > entries) --r;
    return r;
}

// What later parts need of a codebook: its size for the running total, and whether it holds values
// that a residue can decode with.
struct Codebook {
    uint32_t Dimensions = 0;
    uint32_t Entries = 0;
    uint32_t Lookup = 0;
};

// Leaves the reader at the first bit after this codebook, where the next one begins. Any miscount
// here would throw off all that follows in the packet.
std::string ReadCodebook(Bits& bits, int index, Codebook& book) {
    // Named only when something is wrong: most streams are read whole.
    const auto name = [index] { return Format("codebook {0}", index); };
    if (bits.Read(24) != 0x564342u) return name() + " does not begin with its sync pattern";
    book.Dimensions = bits.Read(16);
    book.Entries = bits.Read(24);
    if (bits.RanOut()) return name() + " ends early";
    // LatticeValues divides by the dimensions, so 0 has to be refused before it.
    if (book.Dimensions == 0 || book.Entries == 0) return name() + " has no dimensions or no entries";
    // Multiplied in 64 bits: 16 bits of dimensions and 24 bits of entries could together pass 32.
    if (static_cast<uint64_t>(book.Dimensions) * book.Entries > static_cast<uint64_t>(MaxValuesPerCodebook))
        return Format("{0} has {1} entries of {2} dimensions, more than any sound needs", name(), book.Entries, book.Dimensions);

    // Code lengths, 1 to 32 bits; no more codes than the lengths leave room for.
    uint64_t room = 0;  // in units of 2^-32 of the code space
    if (bits.Read(1) == 0) {
        const bool sparse = bits.Read(1) != 0;
        // Each entry costs at least 1 bit when sparse and 5 otherwise, so this refuses an
        // impossible count before the loop runs.
        if (bits.Left() < static_cast<uint64_t>(book.Entries) * (sparse ? 1 : 5))
            return name() + " claims more entries than its packet holds";
        for (uint32_t e = 0; e < book.Entries; ++e) {
            // In a sparse book a 0 bit marks an unused entry, which has no length and takes no
            // room.
            if (sparse && bits.Read(1) == 0) continue;
            room += uint64_t{1} << (32 - (bits.Read(5) + 1));
        }
    } else {
        // Lengths in rising order: for each length, how many entries have it. With 8 entries and a
        // first length of 2, runs of 2, 2 and 4 are read in 4, 3 and 3 bits, as 8, 6 and 4 entries
        // remain. They take 2^31 + 2^30 + 2^30 units, which is exactly all the room.
        uint32_t length = bits.Read(5) + 1;
        for (uint32_t entry = 0; entry < book.Entries; ++length) {
            // A run may be 0 and leave `entry` where it was, so this limit is also what ends the
            // loop.
            if (length > 32) return name() + " has codes longer than 32 bits";
            const uint32_t run = bits.Read(BitsFor(book.Entries - entry));
            if (bits.RanOut()) return name() + " ends early";
            if (run > book.Entries - entry) return name() + " gives lengths to more entries than it has";
            room += static_cast<uint64_t>(run) << (32 - length);
            entry += run;
        }
    }
    if (bits.RanOut()) return name() + " ends early";
    // Codes that leave room unused pass; only too many are refused.
    if (room > uint64_t{1} << 32) return name() + " has more codes than its code lengths allow";

    book.Lookup = bits.Read(4);
    if (book.Lookup > 2) return Format("{0} has an unknown lookup type {1}", name(), book.Lookup);
    if (book.Lookup != 0) {
        bits.Skip(64);  // the smallest value and the step, as packed floats
        const uint32_t valueBits = bits.Read(4) + 1;
        bits.Skip(1);  // whether values add up along the dimensions
        // Type 1 stores one short list of values that all dimensions share, type 2 a value for
        // every dimension of every entry. 81 entries in 4 dimensions need 3 values as type 1 and
        // 324 as type 2.
        const uint64_t values = book.Lookup == 1 ? LatticeValues(book.Entries, book.Dimensions)
                                                 : static_cast<uint64_t>(book.Entries) * book.Dimensions;
        // The value count is bounded by MaxValuesPerCodebook and the width by 16 bits, so the
        // product cannot wrap.
        if (bits.RanOut() || values * valueBits > bits.Left()) return name() + " claims more lookup values than its packet holds";
        bits.Skip(values * valueBits);
    }
    return {};
}

// Checks the codebook numbers and the curve's points. It does not ask RanOut itself: reads past
// the end give 0, and ReadSetup catches that at its close.
std::string ReadFloor(Bits& bits, int index, size_t books) {
    const auto name = [index] { return Format("floor {0}", index); };
    const uint32_t type = bits.Read(16);
    if (type == 0) return name() + " is of the old kind (type 0), which the decoder does not read";
    if (type != 1) return Format("{0} has an unknown type {1}", name(), type);
    const uint32_t partitions = bits.Read(5);
    // 5 bits give at most 31 partitions and 4 bits a class from 0 to 15, so both arrays hold any
    // index read here.
    std::array<uint32_t, 32> partitionClass{};
    int highestClass = -1;
    for (uint32_t p = 0; p < partitions; ++p) {
        partitionClass[p] = bits.Read(4);
        highestClass = std::max(highestClass, static_cast<int>(partitionClass[p]));
    }
    std::array<uint32_t, 16> classDimensions{};
    // The stream describes each class up to the highest one used, even those no partition names.
    // With no partitions highestClass stays at -1 and nothing is read.
    for (int c = 0; c <= highestClass; ++c) {
        classDimensions[static_cast<size_t>(c)] = bits.Read(3) + 1;
        const uint32_t subclasses = bits.Read(2);
        if (subclasses != 0 && bits.Read(8) >= books) return name() + " names a codebook the stream does not have";
        // 2 bits give 0 to 3, which stands for 1, 2, 4 or 8 book numbers. Even 0 has one to read.
        for (uint32_t s = 0; s < (1u << subclasses); ++s) {
            const uint32_t book = bits.Read(8);  // one more than the codebook, 0 for none
            if (book != 0 && book - 1 >= books) return name() + " names a codebook the stream does not have";
        }
    }
    bits.Skip(2);  // the multiplier
    const int rangeBits = static_cast<int>(bits.Read(4));
    // The curve's two ends are implied, not stored. The stored points have rangeBits bits and so
    // stay below the upper end.
    std::vector<uint32_t> xs = {0, 1u << rangeBits};
    for (uint32_t p = 0; p < partitions; ++p) {
        const uint32_t dimensions = classDimensions[partitionClass[p]];
        // Checked before the points are added. Seven partitions of 8 points give 2 + 56 = 58; an
        // eighth would make 66 and is refused.
        if (xs.size() + dimensions > 65) return name() + " has more than 65 points";
        for (uint32_t d = 0; d < dimensions; ++d) xs.push_back(bits.Read(rangeBits));
    }
    std::sort(xs.begin(), xs.end());
    // Sorting has put equal points side by side. The curve is drawn as lines between neighbours,
    // and two at one place leave no width to divide by.
    if (std::adjacent_find(xs.begin(), xs.end()) != xs.end()) return name() + " has two points at one place";
    return {};
}

// Needs the facts of the identification header and the whole list of codebooks, so it runs after
// both.
std::string ReadResidue(Bits& bits, int index, const std::vector<Codebook>& books, const StreamFacts& facts) {
    const auto name = [index] { return Format("residue {0}", index); };
    const uint32_t type = bits.Read(16);
    if (type > 2) return Format("{0} has an unknown type {1}", name(), type);
    const uint32_t begin = bits.Read(24);
    const uint32_t end = bits.Read(24);
    bits.Skip(24);  // the partition size, less one
    const uint32_t classifications = bits.Read(6) + 1;
    const uint32_t classBook = bits.Read(8);
    if (bits.RanOut()) return name() + " ends early";
    // Type 2 codes every channel in one vector; the others one vector a channel, half a long block.
    const uint64_t vector = static_cast<uint64_t>(facts.LongBlock) / 2 * (type == 2 ? static_cast<uint64_t>(facts.Channels) : 1);
    // For stereo and a long block of 2048, a type 2 vector has 1024 * 2 = 2048 values, the other
    // types 1024. `end` may equal that size but not pass it.
    if (end < begin || end > vector) return Format("{0} covers {1} to {2} of a vector of {3}", name(), begin, end, vector);
    if (classBook >= books.size()) return name() + " names a codebook the stream does not have";
    std::array<uint32_t, 64> cascade{};
    for (uint32_t c = 0; c < classifications; ++c) {
        const uint32_t low = bits.Read(3);
        const uint32_t high = bits.Read(1) != 0 ? bits.Read(5) : 0;
        // Eight flags, one a pass: the low 3 bits are always stored, the upper 5 only when a flag
        // says so. Low 5 and high 2 give 2 << 3 | 5 = 21, so passes 0, 2 and 4 each have a
        // codebook.
        cascade[c] = high << 3 | low;
    }
    // A second loop because the stream stores all the flags first and the book numbers after them.
    for (uint32_t c = 0; c < classifications; ++c)
        for (int pass = 0; pass < 8; ++pass) {
            if ((cascade[c] & (1u << pass)) == 0) continue;
            const uint32_t book = bits.Read(8);
            if (book >= books.size()) return name() + " names a codebook the stream does not have";
            // A book without a lookup yields only entry numbers, which serve for classes but give
            // no values to add to the vector.
            if (books[book].Lookup == 0) return name() + " decodes vectors with a codebook that has no values";
        }
    return {};
}

std::string ReadMapping(Bits& bits, int index, const StreamFacts& facts, uint32_t floors, uint32_t residues) {
    const auto name = [index] { return Format("mapping {0}", index); };
    if (bits.Read(16) != 0) return name() + " has an unknown type";
    const uint32_t submaps = bits.Read(1) != 0 ? bits.Read(4) + 1 : 1;
    const auto channels = static_cast<uint32_t>(facts.Channels);
    if (bits.Read(1) != 0) {
        const uint32_t steps = bits.Read(8) + 1;
        // Just enough bits for the highest channel number: 6 channels need BitsFor(5) = 3. Three
        // bits can still say 6 or 7, hence the range check below. With one channel the width is 0,
        // both reads give 0, and any coupling is refused as a channel paired with itself.
        const int width = BitsFor(channels - 1);
        for (uint32_t s = 0; s < steps; ++s) {
            const uint32_t magnitude = bits.Read(width);
            const uint32_t angle = bits.Read(width);
            if (magnitude == angle || magnitude >= channels || angle >= channels)
                return name() + " couples a channel the stream does not have, or one with itself";
        }
    }
    if (bits.Read(2) != 0) return name() + " sets bits the format keeps reserved";
    // With a single submap the stream stores no choice for each channel, so reading one would
    // shift all that follows.
    if (submaps > 1)
        for (uint32_t c = 0; c < channels; ++c)
            if (bits.Read(4) >= submaps) return name() + " puts a channel in a submap it does not have";
    for (uint32_t s = 0; s < submaps; ++s) {
        bits.Skip(8);  // unused time placeholder
        if (bits.Read(8) >= floors) return name() + " names a floor the stream does not have";
        if (bits.Read(8) >= residues) return name() + " names a residue the stream does not have";
    }
    return {};
}

std::string ReadIdentification(std::string_view packet, StreamFacts& facts) {
    // The size test comes first: the fixed offsets read below go up to byte 29.
    if (packet.size() < 30 || packet.substr(0, 7) != std::string_view("\x01vorbis", 7))
        return "its first packet is not a Vorbis identification header";
    if (Little32(packet, 7) != 0) return "it is of a Vorbis version this decoder does not know";
    facts.Channels = static_cast<uint8_t>(packet[11]);
    const uint32_t rate = Little32(packet, 12);
    const auto sizes = static_cast<uint8_t>(packet[28]);
    // One byte holds both sizes as powers of two, the short one in the low half. B8 in hex gives
    // exponents 8 and 11, blocks of 256 and 2048.
    const int shortExponent = sizes & 0x0F;
    const int longExponent = sizes >> 4;
    if (facts.Channels < 1 || facts.Channels > MaxChannels)
        return Format("it has {0} channels (1 to {1} are read)", facts.Channels, MaxChannels);
    // Checked while still unsigned, so the cast to int32_t below cannot turn it negative.
    if (rate < 1000 || rate > 192000) return Format("it has a rate of {0} Hz", rate);
    facts.Rate = static_cast<int32_t>(rate);
    // Allows blocks from 64 to 8192. The other two limits follow from short not being above long.
    if (shortExponent < 6 || longExponent > 13 || shortExponent > longExponent)
        return "its block sizes are out of the format's range";
    facts.ShortBlock = 1 << shortExponent;
    facts.LongBlock = 1 << longExponent;
    if ((packet[29] & 1) == 0) return "its identification header lacks its framing bit";
    return {};
}

// The comment header's lengths must fit in its packet: the decoder sizes its copies by them.
std::string ReadComments(std::string_view packet) {
    if (packet.size() < 7 + 4 || packet.substr(0, 7) != std::string_view("\x03vorbis", 7))
        return "its second packet is not a Vorbis comment header";
    size_t at = 7;
    const uint64_t vendor = Little32(packet, at);
    at += 4;
    // The vendor length is compared first, so the subtraction after it cannot wrap. The 4 bytes
    // asked for are the comment count read next.
    if (vendor > packet.size() - at || packet.size() - at - vendor < 4) return "its comment header claims more than it holds";
    at += static_cast<size_t>(vendor);
    const uint64_t count = Little32(packet, at);
    at += 4;
    // Each comment takes at least the 4 bytes of its length, so a count the packet cannot hold is
    // refused before the loop starts.
    if (count > (packet.size() - at) / 4) return "its comment header claims more than it holds";
    for (uint64_t i = 0; i < count; ++i) {
        if (packet.size() - at < 4) return "its comment header claims more than it holds";
        const uint64_t length = Little32(packet, at);
        at += 4;
        if (length > packet.size() - at) return "its comment header claims more than it holds";
        at += static_cast<size_t>(length);
    }
    return {};
}

// The parts lie one after another without lengths of their own, so each must be read to its last
// bit to find the next. `facts` must already hold the channels and block sizes.
std::string ReadSetup(std::string_view packet, StreamFacts& facts) {
    if (packet.size() < 7 || packet.substr(0, 7) != std::string_view("\x05vorbis", 7))
        return "its third packet is not a Vorbis setup header";
    Bits bits(packet.substr(7));
    std::string problem;

    const uint32_t bookCount = bits.Read(8) + 1;
    std::vector<Codebook> books(bookCount);
    for (uint32_t i = 0; i < bookCount; ++i) {
        problem = ReadCodebook(bits, static_cast<int>(i), books[i]);
        if (!problem.empty()) return problem;
        facts.CodebookValues += static_cast<int64_t>(books[i].Entries) * books[i].Dimensions;
        // Tested after each book, so the sum can pass the limit by no more than one book's values.
        if (facts.CodebookValues > MaxCodebookValues) return "its codebooks are larger than any sound needs";
    }
    facts.Codebooks = static_cast<int32_t>(bookCount);

    const uint32_t times = bits.Read(6) + 1;
    for (uint32_t i = 0; i < times; ++i)
        if (bits.Read(16) != 0) return "its setup header has a time value the format keeps at 0";

    const uint32_t floors = bits.Read(6) + 1;
    // The loop ends at the first problem, which the line after it returns.
    for (uint32_t i = 0; i < floors && problem.empty(); ++i) problem = ReadFloor(bits, static_cast<int>(i), books.size());
    if (!problem.empty()) return problem;

    const uint32_t residues = bits.Read(6) + 1;
    for (uint32_t i = 0; i < residues && problem.empty(); ++i) problem = ReadResidue(bits, static_cast<int>(i), books, facts);
    if (!problem.empty()) return problem;

    const uint32_t mappings = bits.Read(6) + 1;
    for (uint32_t i = 0; i < mappings && problem.empty(); ++i)
        problem = ReadMapping(bits, static_cast<int>(i), facts, floors, residues);
    if (!problem.empty()) return problem;

    const uint32_t modes = bits.Read(6) + 1;
    // Modes come last because they name mappings by number, and that count is known only now.
    for (uint32_t i = 0; i < modes; ++i) {
        bits.Skip(1);  // long or short block
        if (bits.Read(16) != 0 || bits.Read(16) != 0) return Format("mode {0} has an unknown window or transform", i);
        if (bits.Read(8) >= mappings) return Format("mode {0} names a mapping the stream does not have", i);
    }
    // A cut-off packet reads as 0 here, so it fails just like a closing bit that is not set.
    // RanOut also catches earlier reads past the end whose zeros happened to look valid.
    if (bits.Read(1) != 1 || bits.RanOut()) return "its setup header ends early";
    return {};
}

}  // namespace

std::string CheckHeaders(std::string_view bytes, StreamFacts* facts) {
    std::array<std::string, 3> packets;
    // Filled in step by step, so it stays local: on failure the caller's facts are left as they
    // were.
    StreamFacts read;
    std::string problem = HeaderPackets(bytes, packets);
    if (problem.empty()) problem = ReadIdentification(packets[0], read);
    if (problem.empty()) problem = ReadComments(packets[1]);
    if (problem.empty()) problem = ReadSetup(packets[2], read);
    if (problem.empty() && facts != nullptr) *facts = read;
    return problem;
}

}  // namespace Platform::Audio::Vorbis
