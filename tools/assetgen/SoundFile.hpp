// Writes a synthesised stereo signal as a sound file: WAV through SFML, Ogg Vorbis through
// libvorbis directly. SFML's Ogg writer fixes a middling quality, numbers its stream at
// random and ends the stream without knowing what follows, which leaves a loop's last
// samples off by enough to click; our own writer is exact about all three.
#pragma once

#include "StereoBuffer.hpp"

#include <filesystem>

namespace assetgen {

enum class Looping { No, Yes };

// The format follows the path's extension (".wav" or ".ogg"). For a looping sound the
// encoder is shown the loop's start again after its end, so that the last samples come out
// as they lead into the first; the stream then declares its true length, and decoders
// drop the extra. Throws std::runtime_error naming the path when the file cannot be written,
// std::invalid_argument for another extension.
void saveSound(const StereoBuffer& sound, const std::filesystem::path& path, Looping looping);

} // namespace assetgen
