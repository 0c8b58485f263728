// fuzz_seeds SEEDS ASSETS: writes the fuzz targets' seed corpora under SEEDS, one folder a target.
// A seed is a file the check and the decoders take, or one of the damaged forms the tests make of
// such files (cut in half, a header that lies about the size); from those the fuzzer reaches the
// paths of each format far sooner than from nothing. The generated assets under ASSETS go in too:
// they are what the game really reads.
#include "GifWriter.hpp"

#include "Support/PngBytes.hpp"

#include <SFML/Audio/OutputSoundFile.hpp>
#include <SFML/Graphics/Image.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testing_support::be16;
using testing_support::be32;
using testing_support::le16;
using testing_support::le32;
using testing_support::zeros;

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void save(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// The file itself and its first half, as a download cut short leaves it.
void saveWithHalf(const fs::path& path, const std::string& bytes) {
    save(path, bytes);
    fs::path half = path;
    half.replace_extension(".half" + path.extension().string());
    save(half, bytes.substr(0, bytes.size() / 2));
}

sf::Color patternColour(unsigned x, unsigned y) {
    return {static_cast<sf::Uint8>(x * 37), static_cast<sf::Uint8>(y * 59),
            static_cast<sf::Uint8>((x + y) * 11), static_cast<sf::Uint8>(x % 2 == 0 ? 255 : 128)};
}

// Every format SFML writes, at sizes from one pixel up, in the encoders' own words.
void writeEncodedPictures(const fs::path& folder) {
    struct Size {
        unsigned width, height;
    };
    for (const Size size : {Size{1, 1}, Size{37, 23}, Size{16, 20}}) {
        sf::Image picture;
        picture.create(size.width, size.height);
        for (unsigned y = 0; y < size.height; ++y)
            for (unsigned x = 0; x < size.width; ++x)
                picture.setPixel(x, y, patternColour(x, y));
        for (const char* extension : {"png", "bmp", "tga", "jpg"}) {
            const fs::path path = folder / ("encoded-" + std::to_string(size.width) + "x" +
                                            std::to_string(size.height) + "." + extension);
            if (!picture.saveToFile(path.string()))
                throw std::runtime_error("SFML cannot write " + path.string());
            saveWithHalf(path, contentsOf(path));
        }
    }
}

// A 16 x 16 RGB PNG whose image data inflates to `inflated` zero bytes: a bomb when that is far
// more than the 784 its rows take.
std::string pngInflatingTo(std::size_t inflated) {
    return testing_support::pngHolding(16, 16, 8, 2, false,
                                       testing_support::deflatedZeros(inflated));
}

// A seed meant to be valid that SFML's decoder refuses would only be one more damaged file.
void requireDecodes(const fs::path& path, unsigned width, unsigned height) {
    sf::Image picture;
    if (!picture.loadFromFile(path.string()) || picture.getSize() != sf::Vector2u(width, height))
        throw std::runtime_error("SFML does not decode " + path.string() + " as " +
                                 std::to_string(width) + " x " + std::to_string(height));
}

// The formats SFML reads but does not write, each in its plainest valid form, and headers that
// only declare a size, as the header check's tests write them.
void writeCraftedPictures(const fs::path& folder) {
    std::vector<std::uint8_t> indices;
    for (unsigned i = 0; i < 7 * 5; ++i)
        indices.push_back(static_cast<std::uint8_t>(i * 7 % 4));
    saveWithHalf(
        folder / "plain.gif",
        fuzzseeds::gifOf(
            7, 5, {sf::Color::Black, sf::Color::Red, sf::Color::Green, sf::Color::Blue}, indices));
    requireDecodes(folder / "plain.gif", 7, 5);

    // Photoshop: three channels of 8 bits, RGB, no colour table, resources or layers, raw planes.
    std::string psd = "8BPS" + be16(1) + zeros(6) + be16(3) + be32(3) + be32(5) + be16(8) +
                      be16(3) + be32(0) + be32(0) + be32(0) + be16(0);
    for (unsigned i = 0; i < 3 * 5 * 3; ++i)
        psd += char(i * 29);
    saveWithHalf(folder / "plain.psd", psd);
    requireDecodes(folder / "plain.psd", 5, 3);

    // Radiance: too narrow for run-length lines, so the pixels are flat RGBE.
    std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 4\n";
    for (unsigned i = 0; i < 4 * 2; ++i)
        hdr += {char(i * 30), char(100), char(200 - i * 20), char(128)};
    saveWithHalf(folder / "plain.hdr", hdr);
    requireDecodes(folder / "plain.hdr", 4, 2);

    // Softimage PIC: one uncompressed packet of the red, green, blue and alpha channels.
    std::string pic = "\x53\x80\xF6\x34" + zeros(84) + "PICT" + be16(3) + be16(2) + zeros(8) +
                      std::string("\x00\x08\x00\xF0", 4);
    for (unsigned i = 0; i < 3 * 2; ++i)
        pic += {char(i * 40), char(255 - i * 40), char(60), char(255)};
    saveWithHalf(folder / "plain.pic", pic);
    requireDecodes(folder / "plain.pic", 3, 2);

    // TGA without run-length coding, 24 bits, rows from the bottom.
    std::string tga =
        std::string("\0\0\x02", 3) + zeros(9) + le16(4) + le16(3) + std::string("\x18\x00", 2);
    for (unsigned i = 0; i < 4 * 3; ++i)
        tga += {char(i * 20), char(90), char(255 - i * 20)};
    saveWithHalf(folder / "uncompressed.tga", tga);
    requireDecodes(folder / "uncompressed.tga", 4, 3);

    // A BMP stored top row first (a negative height), 32 bits a pixel.
    std::string bmp = "BM" + le32(54 + 2 * 2 * 4) + zeros(4) + le32(54) + le32(40) + le32(2) +
                      le32(static_cast<std::uint32_t>(-2)) + le16(1) + le16(32) + zeros(24);
    for (unsigned i = 0; i < 2 * 2; ++i)
        bmp += {char(i * 60), char(30), char(200), char(255)};
    saveWithHalf(folder / "top-down.bmp", bmp);
    requireDecodes(folder / "top-down.bmp", 2, 2);

    // Headers alone, declaring more than the check admits or nothing to decode.
    save(folder / "huge.png", testing_support::pngHeader(16000, 16000, 8, 6));
    save(folder / "huge.tga",
         std::string("\0\0\x02", 3) + zeros(9) + le16(65535) + le16(65535) + "\x20\x08");
    save(folder / "exif-progressive.jpg", "\xFF\xD8\xFF\xE1" + be16(2 + 30) + std::string(30, 'x') +
                                              "\xFF\xC2" + be16(17) + "\x08" + be16(48) + be16(64) +
                                              "\x03" + zeros(9));
    save(folder / "zeros.png", pngInflatingTo(16 * (1 + 16 * 3)));
    requireDecodes(folder / "zeros.png", 16, 16);
    save(folder / "bomb.png", pngInflatingTo(std::size_t{1} << 20));
    save(folder / "hollow.bmp", "BM" + le32(54) + zeros(4) + le32(54) + le32(40) + le32(4096) +
                                    le32(4096) + le16(1) + le16(32) + zeros(24));
    save(folder / "huge.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 4096 +X 4096\n");
    save(folder / "core-header.bmp", "BM" + zeros(12) + le32(12) + le16(70) + le16(50) + zeros(4));
}

// A short tone in every format SFML writes; the format follows the extension.
void writeEncodedSounds(const fs::path& folder) {
    struct Tone {
        unsigned channels, sampleRate;
        double seconds;
    };
    for (const Tone tone : {Tone{1, 8000, 0.05}, Tone{2, 22050, 0.1}}) {
        const auto frames = static_cast<std::size_t>(tone.seconds * tone.sampleRate);
        std::vector<sf::Int16> samples(frames * tone.channels);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<sf::Int16>(
                8000.0 * std::sin(2.0 * 3.141592653589793 * 440.0 *
                                  static_cast<double>(i / tone.channels) / tone.sampleRate));
        for (const char* extension : {"wav", "ogg", "flac"}) {
            const fs::path path = folder / ("tone-" + std::to_string(tone.channels) + "ch-" +
                                            std::to_string(tone.sampleRate) + "." + extension);
            {
                sf::OutputSoundFile file;
                if (!file.openFromFile(path.string(), tone.sampleRate, tone.channels))
                    throw std::runtime_error("SFML cannot write " + path.string());
                file.write(samples.data(), samples.size());
            }
            saveWithHalf(path, contentsOf(path));
        }
    }
}

// Silence a little longer than a sound effect may last, in the formats that compress it to a
// few kilobytes.
void writeLongSounds(const fs::path& folder) {
    const std::vector<sf::Int16> silence(31 * 8000);
    for (const char* extension : {"ogg", "flac"}) {
        const fs::path path = folder / (std::string("long-silence.") + extension);
        sf::OutputSoundFile file;
        if (!file.openFromFile(path.string(), 8000, 1))
            throw std::runtime_error("SFML cannot write " + path.string());
        file.write(silence.data(), silence.size());
    }
}

// A PCM WAV file whose fields say what the caller likes, whatever the samples that follow.
std::string wav(std::uint32_t channels, std::uint32_t sampleRate, std::uint32_t bitsPerSample,
                std::uint32_t declaredBytes, const std::string& samples) {
    const std::uint32_t frameBytes = channels * bitsPerSample / 8;
    return "RIFF" + le32(36 + static_cast<std::uint32_t>(samples.size())) + "WAVEfmt " + le32(16) +
           le16(1) + le16(channels) + le32(sampleRate) + le32(sampleRate * frameBytes) +
           le16(frameBytes) + le16(bitsPerSample) + "data" + le32(declaredBytes) + samples;
}

// WAV headers as a damaged or hostile file has them.
void writeCraftedSounds(const fs::path& folder) {
    std::string samples;
    for (unsigned i = 0; i < 64; ++i)
        samples += le16(i * 997);
    const auto bytes = static_cast<std::uint32_t>(samples.size());
    save(folder / "8-bit.wav", wav(1, 11025, 8, bytes, samples));
    save(folder / "24-bit.wav", wav(2, 44100, 24, 96, samples.substr(0, 96)));
    save(folder / "huge-header.wav", wav(2, 22050, 16, 0xFFFFFFFF, samples));
    save(folder / "no-channels.wav", wav(0, 22050, 16, bytes, samples));
    save(folder / "rate-zero.wav", wav(1, 0, 16, bytes, samples));
    save(folder / "no-samples.wav", wav(1, 22050, 16, 0, ""));
}

// The generated assets of each kind, whole.
void copyAssets(const fs::path& assets, const fs::path& into,
                const std::vector<std::string>& folders) {
    for (const std::string& folder : folders)
        for (const fs::directory_entry& entry : fs::directory_iterator(assets / folder))
            fs::copy_file(entry.path(),
                          into / ("asset-" + folder + "-" + entry.path().filename().string()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fuzz_seeds SEEDS_DIR ASSETS_DIR" << std::endl;
        return 2;
    }
    try {
        const fs::path seeds = argv[1];
        const fs::path assets = argv[2];
        const fs::path pictures = seeds / "picture";
        const fs::path sounds = seeds / "sound";
        fs::create_directories(pictures);
        fs::create_directories(sounds);
        writeEncodedPictures(pictures);
        writeCraftedPictures(pictures);
        copyAssets(assets, pictures, {"graphics"});
        writeEncodedSounds(sounds);
        writeCraftedSounds(sounds);
        writeLongSounds(sounds);
        copyAssets(assets, sounds, {"sounds", "music"});
    } catch (const std::exception& error) {
        std::cerr << "fuzz_seeds: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
