// A sound's header read from bytes in memory, as from a file: what SFML's readers find, and
// whether the format stores its samples uncompressed.
#include <Vorn/Audio/SoundHeader.hpp>

#include "Support/LogFile.hpp"
#include "Support/MediaFiles.hpp"

#include <SFML/System/MemoryInputStream.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using vorn::SoundHeader;

// The memory stream points into the string without copying it, so the bytes must live until the
// read is done; a temporary argument lasts that long.
std::optional<SoundHeader> readBytes(const std::string& bytes) {
    sf::MemoryInputStream in;
    in.open(bytes.data(), bytes.size());
    return SoundHeader::read(in);
}

TEST(SoundHeader, ReadsWhatEachFormatDeclaresFromMemory) {
    const struct {
        const char* name;
        unsigned channels, rate;
        double seconds;
        bool uncompressed;
    } cases[] = {
        {"mono.wav", 1, 8000, 0.5, true},
        {"stereo.ogg", 2, 22050, 1.0, false},
        {"stereo.flac", 2, 44100, 0.25, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = testing_support::readFile(
            testing_support::writeSound(c.name, c.seconds, c.channels, c.rate));
        const std::optional<SoundHeader> header = readBytes(bytes);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->channels, c.channels);
        EXPECT_EQ(header->sampleRate, c.rate);
        // Samples are counted over all channels: the FLAC's 0.25 s at 44100 Hz is 11025 per
        // channel, 22050 in all.
        EXPECT_EQ(header->sampleCount, static_cast<std::uint64_t>(c.seconds * c.rate) * c.channels);
        // The size of the whole input, header included, not just of its sample data.
        EXPECT_EQ(header->bytes, bytes.size());
        EXPECT_EQ(header->uncompressed, c.uncompressed);
        EXPECT_EQ(header->effectRefusal(), "");
    }
}

TEST(SoundHeader, BytesInNoFormatReadNothing) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(readBytes("").has_value());
    // One letter short of the RIFF mark, while the 4096 bytes below are long enough but carry no
    // format's mark.
    EXPECT_FALSE(readBytes("RIF").has_value());
    EXPECT_FALSE(readBytes(std::string(4096, 'x')).has_value());
    ::testing::internal::GetCapturedStderr();
}

// Keeps only the low 16 bits, lowest byte first: 22050 is 0x5622 and becomes 22 56.
std::string le16(std::uint32_t v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// The size leaves out the eight bytes of name and size. No padding byte is added, as RIFF wants
// after an odd length, so bodies passed here need an even one.
std::string chunk(const std::string& id, const std::string& body) {
    return id + le32(static_cast<std::uint32_t>(body.size())) + body;
}
// PCM, mono, 22050 Hz, 16 bits.
const std::string pcmFormat = le16(1) + le16(1) + le32(22050) + le32(44100) + le16(2) + le16(16);
// The RIFF size counts the four letters of WAVE and the chunks, but not the eight bytes before
// them: with no chunks it is 4 in a file of 12 bytes.
std::string riffWave(const std::string& chunks) {
    return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// SFML's WAV reader divides the data's length by the sample size of the format chunk before
// it, and a file whose data comes first stops the program with a division by zero.
TEST(SoundHeader, WavDataBeforeItsFormatIsRefusedBeforeSfmlReadsIt) {
    const std::string refused = "its WAV data comes before the format chunk that describes it";
    const struct {
        const char* what;
        std::string bytes;
        // Empty where the opening check has no objection, which does not promise a readable sound:
        // empty input, other formats and a chunk declaring 1000 bytes but holding two all pass it.
        std::string refusal;
    } cases[] = {
        {"format, then data", riffWave(chunk("fmt ", pcmFormat) + chunk("data", "abcd")), ""},
        {"a list before the format",
         riffWave(chunk("LIST", "INFOISFT") + chunk("fmt ", pcmFormat) + chunk("data", "ab")), ""},
        {"data alone", riffWave(chunk("data", "abcd")), refused},
        // What the fuzzer found: the format chunk's name misspelt, so it is skipped unknown.
        {"a misspelt format chunk, then empty data",
         riffWave(chunk("ftm ", pcmFormat) + chunk("data", "")), refused},
        {"data, then the format", riffWave(chunk("data", "abcd") + chunk("fmt ", pcmFormat)),
         refused},
        {"a chunk that runs past the end", riffWave("JUNK" + le32(1000) + "xy"), ""},
        {"no chunk at all", riffWave(""), ""},
        {"RIFF of another kind", "RIFF" + le32(12) + "AVI " + chunk("data", "abcd"), ""},
        {"not RIFF", std::string("fLaC") + std::string(60, '\0'), ""},
        {"empty", std::string(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own stream, and readBytes below opens another, so how far the check
        // has read affects nothing else.
        sf::MemoryInputStream in;
        in.open(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(SoundHeader::openingRefusal(in), c.refusal);
        // Refused bytes also go through the full read, which must return nothing and leave stderr
        // empty.
        if (!c.refusal.empty()) {
            ::testing::internal::CaptureStderr();
            EXPECT_FALSE(readBytes(c.bytes).has_value());
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        }
    }
    ::testing::internal::CaptureStderr();
    // The counterpart: with the format ahead of the data, the read must go through and give a
    // header.
    const std::optional<SoundHeader> header =
        readBytes(riffWave(chunk("fmt ", pcmFormat) + chunk("data", "abcd")));
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(header.has_value());
    // Four bytes of data at two bytes a sample, in one channel.
    EXPECT_EQ(header->sampleCount, 2u);
}

} // namespace
