#include "SoundFile.hpp"

#include <SFML/Audio/OutputSoundFile.hpp>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace assetgen {

namespace {

constexpr float vorbisQuality = 0.6f;
// Any fixed number: the Ogg stream's serial number, written into every page.
constexpr int streamSerial = 0x51554c4d;
// How much of a loop's start the encoder sees again after its end: more than one long
// Vorbis block, so the last block has a real neighbour.
constexpr std::size_t loopContextFrames = 4096;
constexpr std::size_t chunkFrames = 1024;

void saveWav(const StereoBuffer& sound, const std::filesystem::path& path) {
    const std::vector<std::int16_t> samples = sound.interleaved();
    sf::OutputSoundFile file;
    {
        // SFML registers its file formats on first use without a lock.
        static std::mutex registering;
        const std::lock_guard lock(registering);
        if (!file.openFromFile(path.string(), sampleRate, 2))
            throw std::runtime_error("Could not write sound " + path.string());
    }
    file.write(samples.data(), samples.size());
}

// A Vorbis packet kept until the stream's end is known.
struct Packet {
    std::vector<unsigned char> data;
    ogg_int64_t granule;
};

// The libvorbis and libogg encoder states, released in reverse order of their making.
class VorbisEncoder {
public:
    VorbisEncoder() {
        vorbis_info_init(&info_);
        if (vorbis_encode_init_vbr(&info_, 2, sampleRate, vorbisQuality) != 0) {
            vorbis_info_clear(&info_);
            throw std::runtime_error("libvorbis refused stereo at " + std::to_string(sampleRate) +
                                     " Hz");
        }
        vorbis_comment_init(&comment_);
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, streamSerial);
    }
    ~VorbisEncoder() {
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    void writeHeaders(std::ofstream& out) {
        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &identification);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        // Audio starts on a fresh page, as the format asks.
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0)
            writePage(out, page);
    }

    // Encodes frames [0, count) of sound, wrapping past its end; collects the packets.
    std::vector<Packet> encode(const StereoBuffer& sound, std::size_t count) {
        std::vector<Packet> packets;
        for (std::size_t done = 0; done < count;) {
            const std::size_t chunk = std::min(chunkFrames, count - done);
            float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(chunk));
            for (std::size_t i = 0; i < chunk; ++i) {
                buffer[0][i] = sound.left(done + i);
                buffer[1][i] = sound.right(done + i);
            }
            vorbis_analysis_wrote(&dsp_, static_cast<int>(chunk));
            drain(packets);
            done += chunk;
        }
        vorbis_analysis_wrote(&dsp_, 0);
        drain(packets);
        return packets;
    }

    // Writes the packets as pages; the stream ends with the packet that completes frame
    // length, whose position then says length, so decoders stop exactly there.
    void writeAudio(std::ofstream& out, std::vector<Packet>& packets, std::size_t length) {
        const auto total = static_cast<ogg_int64_t>(length);
        std::size_t count = packets.size();
        for (std::size_t i = 0; i < packets.size(); ++i)
            if (packets[i].granule >= total) {
                count = i + 1;
                break;
            }
        ogg_page page;
        for (std::size_t i = 0; i < count; ++i) {
            const bool last = i + 1 == count;
            ogg_packet packet{};
            packet.packet = packets[i].data.data();
            packet.bytes = static_cast<long>(packets[i].data.size());
            packet.granulepos = last ? std::min(packets[i].granule, total) : packets[i].granule;
            packet.e_o_s = last ? 1 : 0;
            packet.packetno = static_cast<ogg_int64_t>(i) + 3;
            ogg_stream_packetin(&stream_, &packet);
            while (ogg_stream_pageout(&stream_, &page) != 0)
                writePage(out, page);
        }
        while (ogg_stream_flush(&stream_, &page) != 0)
            writePage(out, page);
    }

private:
    void drain(std::vector<Packet>& packets) {
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1)
                packets.push_back(
                    {std::vector<unsigned char>(packet.packet, packet.packet + packet.bytes),
                     packet.granulepos});
        }
    }

    static void writePage(std::ofstream& out, const ogg_page& page) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }

    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
};

void saveOggVorbis(const StereoBuffer& sound, const std::filesystem::path& path, Looping looping) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("Could not write sound " + path.string());
    VorbisEncoder encoder;
    encoder.writeHeaders(out);
    const std::size_t extra = looping == Looping::Yes ? loopContextFrames : 0;
    std::vector<Packet> packets = encoder.encode(sound, sound.frames() + extra);
    encoder.writeAudio(out, packets, sound.frames());
    if (!out.flush())
        throw std::runtime_error("Could not write sound " + path.string());
}

} // namespace

void saveSound(const StereoBuffer& sound, const std::filesystem::path& path, Looping looping) {
    const std::string extension = path.extension().string();
    if (extension == ".wav")
        saveWav(sound, path);
    else if (extension == ".ogg")
        saveOggVorbis(sound, path, looping);
    else
        throw std::invalid_argument("Unknown sound format '" + extension + "' for " +
                                    path.string());
}

} // namespace assetgen
