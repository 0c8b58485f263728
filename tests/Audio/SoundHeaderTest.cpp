// A sound's header read from bytes in memory, as from a file: what SFML's readers find, and
// whether the format stores its samples uncompressed.
#include <Vorn/Audio/SoundHeader.hpp>

#include "Support/LogFile.hpp"
#include "Support/MediaFiles.hpp"

#include <SFML/System/MemoryInputStream.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using vorn::SoundHeader;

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
        EXPECT_EQ(header->sampleCount, static_cast<std::uint64_t>(c.seconds * c.rate) * c.channels);
        EXPECT_EQ(header->bytes, bytes.size());
        EXPECT_EQ(header->uncompressed, c.uncompressed);
        EXPECT_EQ(header->effectRefusal(), "");
    }
}

TEST(SoundHeader, BytesInNoFormatReadNothing) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(readBytes("").has_value());
    EXPECT_FALSE(readBytes("RIF").has_value());
    EXPECT_FALSE(readBytes(std::string(4096, 'x')).has_value());
    ::testing::internal::GetCapturedStderr();
}

} // namespace
