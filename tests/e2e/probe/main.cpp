// e2e_probe: the measuring end of the end-to-end tests. The shell scripts
// drive the game; this tool looks at what it showed and played, counts the
// frames it draws, writes damaged asset files, and closes the window as a
// window manager would.
// Results are printed as key=value lines for the scripts to read.

#include "FrameWatch.hpp"
#include "Picture.hpp"
#include "PngWriter.hpp"
#include "Sound.hpp"
#include "WindowCloser.hpp"
#include "WindowShot.hpp"

#include <SFML/Audio/OutputSoundFile.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Printed on stderr, with exit status 2, when no command is given or the name matches no branch of
// run. Nothing ties this text to the code: a new command or argument has to be entered here as
// well as in the branch that checks its count.
const char* const usage = R"(usage: e2e_probe COMMAND ARGS...
  size PICTURE                                  width= height=
  compose OUT BASE [[?]PICTURE X Y SCALE]...    BASE: picture or WxH:r,g,b,a; ? marks a layer as unknown
  compare SHOT EXPECTED X Y W H TOLERANCE       similarity= mean= compared=
  shot WINDOW_ID OUT [EXPECTED X Y W H TOLERANCE]   width= height= [similarity= mean= compared=]
  frames WINDOW_ID COUNT SECONDS                seconds= (COUNT frames drawn after the call)
  shift FIRST LATER X Y W H MAX                 dy= best= unshifted=
  steady-bright FIRST LATER X Y W H             count= left= top= width= height=
  garbage OUT BYTES SEED                        writes pseudo-random bytes
  black-png OUT WIDTH HEIGHT                    writes a PNG of black pixels
  png-bomb OUT WIDTH HEIGHT BYTES               writes a PNG whose image data inflates to BYTES
  hollow-picture OUT bmp|tga WIDTH HEIGHT       writes a header declaring 32-bit pixels, and none
  silence OUT SECONDS CHANNELS RATE             writes silence; the format follows OUT's extension
  icon-cardinals PICTURE                        W, H, ARGB... as xprop prints _NET_WM_ICON
  wav-layout CAPTURE                            rate= channels= frame_bytes= data_offset=
  loudness CAPTURE FROM TO WINDOW               min_db= min_at= max_db=
  levels CAPTURE FROM TO                        rms_db= peak_db= clipped= samples= (every channel)
  find CAPTURE ASSET ASSET_FROM ASSET_SECONDS FROM TO [MIN_GAIN]   ncc= at= gain=
  onsets CAPTURE ASSET ASSET_SECONDS FROM TO THRESHOLD   onsets=T... (seconds)
  duration SOUND                                seconds=
  level SOUND FROM SECONDS                      db= (root mean square, dB of full scale)
  close WINDOW_ID                               sends WM_DELETE_WINDOW
)";

// The arguments after the command name, so index 0 is the first one a command takes. A missing
// index or text that is not a number throws from the standard library, and main turns that into an
// error line and exit status 1.
class Args {
public:
    // first must not exceed argc, or the range would run backwards. main passes 2 only once it
    // knows argc is at least 2; a bare command then gives an empty list.
    Args(int argc, char** argv, int first) : values_(argv + first, argv + argc) {}

    std::size_t count() const { return values_.size(); }
    const std::string& text(std::size_t i) const { return values_.at(i); }
    // std::stoi stops at the first character that does not fit, so "12px" reads as 12, while "px"
    // throws.
    int integer(std::size_t i) const { return std::stoi(values_.at(i)); }
    double real(std::size_t i) const { return std::stod(values_.at(i)); }
    // Demands an exact count, so that indices below n can be read afterwards. Six arguments to
    // compare give "compare takes 7 arguments, not 6". Commands with optional arguments test
    // count() themselves.
    void expect(std::size_t n, const std::string& command) const {
        if (values_.size() != n) {
            throw std::invalid_argument(command + " takes " + std::to_string(n) +
                                        " arguments, not " + std::to_string(values_.size()));
        }
    }

private:
    std::vector<std::string> values_;
};

// Reads X Y W H from four consecutive arguments starting at first. For compare first is 2, so the
// rectangle takes indices 2 to 5 and the tolerance follows at 6.
sf::IntRect rectAt(const Args& args, std::size_t first) {
    return {args.integer(first), args.integer(first + 1), args.integer(first + 2),
            args.integer(first + 3)};
}

void printSimilarity(const e2e::Similarity& result) {
    std::cout << "similarity=" << result.fraction << "\nmean=" << result.meanDiff
              << "\ncompared=" << result.compared << "\n";
}

// Appends the lowest byte first, whatever the byte order of the machine: 0x1234 in 2 bytes becomes
// 34 12. Bits above the requested bytes are dropped, and bytes must not exceed 4, the width of
// value.
void putLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    }
}

// A BMP or TGA header that declares width × height pixels of 32 bits, uncompressed, and no
// pixels after it.
void writeHollowPicture(const std::string& path, const std::string& format, std::uint32_t width,
                        std::uint32_t height) {
    std::string bytes;
    if (format == "bmp") {
        // The size the pixels would have if they were there. For 100 × 50 this is 20000, so the
        // header claims a file of 20054 bytes while only 54 are written.
        const std::uint32_t pixelBytes = 4 * width * height;
        bytes = "BM";
        putLittle(bytes, 54 + pixelBytes, 4);
        putLittle(bytes, 0, 4);
        // The pixels are said to start at byte 54: 14 bytes of file header, then the 40 of the
        // info header whose own size comes next.
        putLittle(bytes, 54, 4);
        putLittle(bytes, 40, 4);
        putLittle(bytes, width, 4);
        putLittle(bytes, height, 4);
        putLittle(bytes, 1, 2);
        putLittle(bytes, 32, 2);
        putLittle(bytes, 0, 4);
        putLittle(bytes, pixelBytes, 4);
        // The info header fields so far take 24 bytes; these 16 zeros fill it up to the declared
        // 40.
        bytes += std::string(16, '\0');
    } else if (format == "tga") {
        // No ID, no colour map, true colour, uncompressed; 32 bits with 8 of alpha.
        bytes = std::string("\0\0\x02", 3) + std::string(9, '\0');
        // TGA has two bytes for each dimension, so only the low 16 bits survive: 65536 would be
        // written as 0.
        putLittle(bytes, width, 2);
        putLittle(bytes, height, 2);
        // Neither byte is zero, so the plain literal is appended whole; the one above starts with
        // zero bytes and needs its explicit length. These two bring the header to 18 bytes.
        bytes += "\x20\x08";
    } else {
        throw std::invalid_argument("hollow-picture writes bmp or tga, not " + format);
    }
    // The file is opened only now that the header is complete, so an unknown format throws without
    // creating or emptying anything at path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A failed open also leaves the stream in a failed state, so this one test covers both opening
    // and writing.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

void writeSilence(const std::string& path, double seconds, unsigned channels, unsigned rate) {
    sf::OutputSoundFile file;
    if (!file.openFromFile(path, rate, channels)) {
        throw std::runtime_error("cannot write " + path);
    }
    // One block of 65536 zero samples is written again and again, so memory use does not grow with
    // the length of the sound.
    const std::vector<sf::Int16> block(std::size_t{1} << 16, 0);
    // Counts single samples, not frames. The cast cuts to whole frames before multiplying, so no
    // channel ends short: 1.5 s of stereo at 44100 Hz is 66150 frames, or 132300 samples.
    auto left = static_cast<std::uint64_t>(seconds * rate) * channels;
    while (left > 0) {
        // The last part may be shorter than the block: 132300 samples go out as 65536, 65536 and
        // 1228. Since part never exceeds left, the unsigned counter ends exactly at 0 and cannot
        // wrap.
        const std::uint64_t part = std::min<std::uint64_t>(left, block.size());
        file.write(block.data(), part);
        left -= part;
    }
}

// Picks the command by name and returns the exit status: 0 when done, 2 for an unknown name.
// Failures leave as exceptions for main. Each branch that reads arguments checks their count
// first, before touching any file or window.
int run(const std::string& command, const Args& args) {
    using namespace e2e;
    if (command == "size") {
        args.expect(1, command);
        const sf::Vector2u size = Picture(args.text(0)).size();
        std::cout << "width=" << size.x << "\nheight=" << size.y << "\n";
    } else if (command == "compose") {
        // Two arguments are a bare base and six add one layer; seven leave a remainder of 1 and
        // are refused.
        if (args.count() < 2 || (args.count() - 2) % 4 != 0) {
            throw std::invalid_argument("compose takes OUT BASE and groups of PICTURE X Y SCALE");
        }
        std::vector<Layer> layers;
        // Layers start after OUT and BASE and keep the order of the command line.
        for (std::size_t i = 2; i < args.count(); i += 4) {
            Layer layer{args.text(i), args.integer(i + 1), args.integer(i + 2), args.integer(i + 3),
                        false};
            // The mark is cut off once noted, so "?ship.png" becomes the path "ship.png" with
            // unknown set.
            if (!layer.path.empty() && layer.path[0] == '?') {
                layer.unknown = true;
                layer.path.erase(0, 1);
            }
            layers.push_back(layer);
        }
        Picture::compose(args.text(1), layers).save(args.text(0));
    } else if (command == "compare") {
        args.expect(7, command);
        printSimilarity(
            Picture(args.text(0)).compare(Picture(args.text(1)), rectAt(args, 2), args.integer(6)));
    } else if (command == "shot") {
        if (args.count() != 2 && args.count() != 8) {
            throw std::invalid_argument(
                "shot takes WINDOW_ID OUT, then optionally EXPECTED X Y W H "
                "TOLERANCE");
        }
        // Base 0 lets the window id be decimal or hexadecimal with 0x, the form X tools commonly
        // print. A leading 0 alone would make it octal.
        const Picture shot(WindowShot::take(std::stoul(args.text(0), nullptr, 0)));
        // Saved and measured before any comparison, so the picture is on disk even if EXPECTED
        // then fails to load.
        shot.save(args.text(1));
        std::cout << "width=" << shot.size().x << "\nheight=" << shot.size().y << "\n";
        if (args.count() == 8) {
            // The same comparison as compare, with each index one higher because WINDOW_ID and OUT
            // come before EXPECTED.
            printSimilarity(shot.compare(Picture(args.text(2)), rectAt(args, 3), args.integer(7)));
        }
    } else if (command == "frames") {
        args.expect(3, command);
        const auto waited =
            FrameWatch::waitFor(std::stoul(args.text(0), nullptr, 0), args.integer(1),
                                std::chrono::duration<double>(args.real(2)));
        std::cout << "seconds=" << waited.count() << "\n";
    } else if (command == "shift") {
        args.expect(7, command);
        const Shift result =
            Picture(args.text(0))
                .verticalShift(Picture(args.text(1)), rectAt(args, 2), args.integer(6));
        std::cout << "dy=" << result.dy << "\nbest=" << result.best
                  << "\nunshifted=" << result.unshifted << "\n";
    } else if (command == "steady-bright") {
        args.expect(6, command);
        const BrightArea result =
            Picture(args.text(0)).steadyBright(Picture(args.text(1)), rectAt(args, 2));
        std::cout << "count=" << result.count << "\nleft=" << result.bounds.left
                  << "\ntop=" << result.bounds.top << "\nwidth=" << result.bounds.width
                  << "\nheight=" << result.bounds.height << "\n";
    } else if (command == "garbage") {
        args.expect(3, command);
        // The C++ standard fixes the output of mt19937, so a seed gives the same bytes on every
        // platform. A standard distribution in between would lose that.
        std::mt19937 random(static_cast<std::uint32_t>(std::stoul(args.text(2))));
        std::ofstream out(args.text(0), std::ios::binary | std::ios::trunc);
        // A count of 0 or less writes nothing and leaves an empty file.
        for (int i = 0; i < args.integer(1); ++i) {
            out.put(static_cast<char>(random() & 0xFF));
        }
        if (!out) {
            throw std::runtime_error("cannot write " + args.text(0));
        }
    } else if (command == "black-png") {
        args.expect(3, command);
        PngWriter::writeBlack(args.text(0), static_cast<std::uint32_t>(std::stoul(args.text(1))),
                              static_cast<std::uint32_t>(std::stoul(args.text(2))));
    } else if (command == "png-bomb") {
        args.expect(4, command);
        // BYTES is parsed as 64 bits, unlike the dimensions, and is given separately from them, so
        // the two need not agree.
        PngWriter::writeInflating(
            args.text(0), static_cast<std::uint32_t>(std::stoul(args.text(1))),
            static_cast<std::uint32_t>(std::stoul(args.text(2))), std::stoull(args.text(3)));
    } else if (command == "hollow-picture") {
        args.expect(4, command);
        writeHollowPicture(args.text(0), args.text(1), static_cast<std::uint32_t>(args.integer(2)),
                           static_cast<std::uint32_t>(args.integer(3)));
    } else if (command == "silence") {
        args.expect(4, command);
        writeSilence(args.text(0), args.real(1), static_cast<unsigned>(args.integer(2)),
                     static_cast<unsigned>(args.integer(3)));
    } else if (command == "icon-cardinals") {
        args.expect(1, command);
        std::cout << Picture(args.text(0)).iconCardinals() << "\n";
    } else if (command == "wav-layout") {
        args.expect(1, command);
        const WaveLayout layout = Sound::layout(args.text(0));
        std::cout << "rate=" << layout.rate << "\nchannels=" << layout.channels
                  << "\nframe_bytes=" << layout.frameBytes << "\ndata_offset=" << layout.dataOffset
                  << "\n";
    } else if (command == "loudness") {
        args.expect(4, command);
        const Loudness result =
            Sound::fromCapture(args.text(0)).loudness(args.real(1), args.real(2), args.real(3));
        std::cout << "min_db=" << result.minDb << "\nmin_at=" << result.minAt
                  << "\nmax_db=" << result.maxDb << "\n";
    } else if (command == "levels") {
        args.expect(3, command);
        const Levels result = Sound::levels(args.text(0), args.real(1), args.real(2));
        std::cout << "rms_db=" << result.rmsDb << "\npeak_db=" << result.peakDb
                  << "\nclipped=" << result.clipped << "\nsamples=" << result.samples << "\n";
    } else if (command == "find") {
        if (args.count() != 6 && args.count() != 7) {
            throw std::invalid_argument("find takes 6 or 7 arguments, not " +
                                        std::to_string(args.count()));
        }
        // The capture has to be loaded first, because the asset is then requested at the capture's
        // sample rate.
        const Sound capture = Sound::fromCapture(args.text(0));
        const Sound asset = Sound::fromAsset(args.text(1), capture.rate());
        const Match match = capture.find(asset, args.real(2), args.real(3), args.real(4),
                                         args.real(5), args.count() == 7 ? args.real(6) : 0.0);
        std::cout << "ncc=" << match.ncc << "\nat=" << match.at << "\ngain=" << match.gain << "\n";
    } else if (command == "onsets") {
        args.expect(6, command);
        const Sound capture = Sound::fromCapture(args.text(0));
        const Sound asset = Sound::fromAsset(args.text(1), capture.rate());
        // All times go on one line, each followed by a space; with no onset found the line is just
        // "onsets=".
        std::cout << "onsets=";
        for (const Match& onset :
             capture.onsets(asset, args.real(2), args.real(3), args.real(4), args.real(5), 0.1)) {
            std::cout << onset.at << " ";
        }
        std::cout << "\n";
    } else if (command == "duration") {
        args.expect(1, command);
        // There is no capture to take a rate from here, so a fixed one is used, as in level.
        std::cout << "seconds=" << Sound::fromAsset(args.text(0), 44100).seconds() << "\n";
    } else if (command == "level") {
        args.expect(3, command);
        // The level is the loudness of a single window as long as the whole span. FROM 1 and
        // SECONDS 0.5 ask for windows of 0.5 s between 1 and just over 1.5, and with only one
        // fitting, its maximum is the answer.
        const double from = args.real(1);
        const double seconds = args.real(2);
        const Sound sound = Sound::fromAsset(args.text(0), 44100);
        // Half a sample more, so that rounding cannot leave the one window out.
        std::cout << "db="
                  << sound.loudness(from, from + seconds + 0.5 / sound.rate(), seconds).maxDb
                  << "\n";
    } else if (command == "close") {
        args.expect(1, command);
        // Prints nothing on success; the script learns the outcome from the exit status.
        WindowCloser::close(std::stoul(args.text(0), nullptr, 0));
    } else {
        std::cerr << usage;
        return 2;
    }
    return 0;
}

} // namespace

// Exit status 0 means the command ran, 1 that it failed with a message, 2 that it was missing or
// unknown. Messages go to stderr, which keeps stdout to key=value lines and other results.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << usage;
        return 2;
    }
    try {
        // Args is built inside the try block, and argv[1] is left out of it, since run gets the
        // command name separately.
        return run(argv[1], Args(argc, argv, 2));
    } catch (const std::exception& error) {
        std::cerr << "e2e_probe " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
}
