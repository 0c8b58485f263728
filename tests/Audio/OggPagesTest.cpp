// The framing an Ogg file must have before libogg reads it: pages from the first byte to the
// last, intact, in order, each stream begun once and ended before the next link; and no page
// hidden where a reader that loses its place, or looks for a first page in another format,
// would find one.
#include <Vorn/Audio/OggPages.hpp>

#include "Support/LogFile.hpp"
#include "Support/MediaFiles.hpp"
#include "Support/PngBytes.hpp"

#include <SFML/System/MemoryInputStream.hpp>

#include <boost/crc.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using vorn::detail::oggPagesRefusal;

using testing_support::le32;

constexpr unsigned char begins = 0x02;
constexpr unsigned char ends = 0x04;

// `bytes`, an Ogg page, with its checksum set right.
std::string withChecksum(std::string bytes) {
    bytes.replace(22, 4, le32(0));
    boost::crc_optimal<32, 0x04C11DB7, 0, 0, false, false> checksum;
    checksum.process_bytes(bytes.data(), bytes.size());
    return bytes.replace(22, 4, le32(checksum.checksum()));
}

// A page of stream `serial`, numbered `sequence`, holding `data` (at most 255 bytes, one
// packet).
std::string page(std::uint32_t serial, std::uint32_t sequence, unsigned char flags,
                 const std::string& data = "packet") {
    std::string bytes = "OggS";
    bytes += '\0';
    bytes += static_cast<char>(flags);
    bytes += std::string(8, '\0') + le32(serial) + le32(sequence) + le32(0);
    bytes += '\1';
    bytes += static_cast<char>(data.size());
    return withChecksum(bytes + data);
}

// A stream of `pages` pages, from the first to the last.
std::string stream(std::uint32_t serial, std::uint32_t pages) {
    std::string bytes;
    for (std::uint32_t i = 0; i < pages; ++i)
        bytes += page(serial, i, (i == 0 ? begins : 0) | (i + 1 == pages ? ends : 0));
    return bytes;
}

std::string refusalOf(const std::string& bytes) {
    sf::MemoryInputStream in;
    in.open(bytes.data(), bytes.size());
    return oggPagesRefusal(in);
}

TEST(OggPages, AdmitsPagesInOrderAndRefusesEveryOtherOrderNamingThePage) {
    const std::string one = page(7, 0, begins);
    const std::string twoPages = one + page(7, 1, 0);
    std::string damaged = stream(7, 3);
    damaged[one.size() + 30] ^= 0x01;
    std::string version1 = page(7, 1, 0);
    version1[4] = '\1';
    version1 = withChecksum(version1);
    // Where the second and the third page of a file of such pages start.
    const std::string second = std::to_string(one.size());
    const std::string third = std::to_string(twoPages.size());
    const struct {
        const char* what;
        std::string bytes;
        std::string refusal;
    } cases[] = {
        {"one stream", stream(7, 3), ""},
        {"a stream of one page", page(7, 0, begins | ends), ""},
        {"a stream cut off at a page's end", twoPages, ""},
        {"two streams, one link after the other", stream(7, 2) + stream(8, 2), ""},
        {"two streams begun together, their pages interleaved",
         page(7, 0, begins) + page(8, 0, begins) + page(8, 1, 0) + page(7, 1, ends) +
             page(8, 2, ends),
         ""},
        {"a page's data changed", damaged,
         "its bytes from " + second + " on are no intact Ogg page"},
        {"a file cut short in its last page's data", twoPages.substr(0, twoPages.size() - 1), ""},
        {"a file cut short in its last page's header", one + page(7, 1, 0).substr(0, 3), ""},
        {"bytes after the last page", stream(7, 2) + "tail",
         "its bytes from " + third + " on are no intact Ogg page"},
        {"a page cut short amid others", one + page(7, 1, 0).substr(0, 20) + page(7, 2, ends),
         "its bytes from " + second + " on are no intact Ogg page"},
        {"a page missing", one + page(7, 2, ends),
         "its Ogg page at byte " + second + " is page 2 of stream 7, where page 1 comes"},
        {"a page twice", twoPages + page(7, 1, ends),
         "its Ogg page at byte " + third + " is page 1 of stream 7, where page 2 comes"},
        {"a page of a stream never begun", one + page(9, 1, 0),
         "its Ogg page at byte " + second + " belongs to stream 9, which no page began"},
        {"no first page", page(7, 1, 0),
         "its Ogg page at byte 0 belongs to stream 7, which no page began"},
        {"a page after the last", page(7, 0, begins | ends) + page(7, 1, 0),
         "its Ogg page at byte " + second + " comes after the last page of stream 7"},
        {"a first page numbered 1", page(7, 1, begins),
         "its Ogg page at byte 0 begins stream 7 as page 1, not 0"},
        {"a stream begun amid another", twoPages + page(8, 0, begins),
         "its Ogg page at byte " + third + " begins stream 8 amid the pages of others"},
        {"a stream begun twice", one + page(7, 0, begins),
         "its Ogg page at byte " + second + " begins stream 7 a second time"},
        {"a page of version 1", one + version1,
         "its Ogg page at byte " + second + " is of version 1, not 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalOf(c.bytes), c.refusal);
    }
}

TEST(OggPages, RefusesAPageHiddenWhereAReaderCouldFindIt) {
    const std::string hidden = page(9, 0, begins | ends);
    const std::string next = page(7, 1, ends);
    const std::string spanning = page(9, 0, begins | ends, next);
    std::string patterns;
    for (int i = 0; i < 9; ++i)
        patterns += "OggS";
    const std::string wav = testing_support::readFile(testing_support::writeSound("a.wav", 0.1));
    const std::string other = "RIFF....WAVEfmt ";
    const std::string first = page(7, 0, begins);
    // A page's header with its table of one segment, before the segment's data.
    const std::size_t headerAndTable = 28;
    const auto at = [](std::size_t byte) {
        return "it holds an Ogg page at byte " + std::to_string(byte) + " inside other data";
    };
    const struct {
        const char* what;
        std::string bytes;
        std::string refusal;
    } cases[] = {
        {"inside a page's data", first + page(7, 1, ends, "ab" + hidden),
         at(first.size() + headerAndTable + 2)},
        // Its data is the real page after the one it hides in.
        {"inside a page's data, running over the next page",
         page(7, 0, begins, "xx" + spanning.substr(0, headerAndTable)) + next,
         at(headerAndTable + 2)},
        {"in a file of another format", other + hidden, at(other.size())},
        {"too far into another format for a reader to look",
         other + std::string(256 << 10, 'x') + hidden, ""},
        {"the pattern alone, inside a page", first + page(7, 1, ends, "OggS"), ""},
        {"the pattern, more often than is looked at", page(7, 0, begins | ends, patterns),
         "it holds Ogg's capture pattern more than 8 times where no page starts"},
        {"a sound of another format", wav, ""},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalOf(c.bytes), c.refusal);
    }
}

TEST(OggPages, AdmitsTheOggFilesSfmlWrites) {
    for (const char* name : {"mono.ogg", "stereo.ogg"}) {
        SCOPED_TRACE(name);
        const std::string bytes = testing_support::readFile(
            testing_support::writeSound(name, 1.5, name[0] == 'm' ? 1 : 2, 22050));
        EXPECT_EQ(refusalOf(bytes), "");
        // Two files one after the other are a chain of two links.
        EXPECT_EQ(refusalOf(bytes + testing_support::readFile(
                                        testing_support::writeSound("again.ogg", 0.5))),
                  "");
    }
}

} // namespace
