#pragma once

// The engine's own words for a file that it cannot use: an asset that is not loaded, a log that
// cannot be written. Every such line names the file and the reason, and is said once per file
// and fault on the standard error stream, however often the file is tried.

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace vorn {

class FileReport {
public:
    FileReport() = delete;

    // Says `Not loading "PATH": REASON` unless that line was said already; true if this call
    // said it.
    static bool notLoading(const std::string& path, const std::string& reason);
    // notLoading() with `refusal`, a check's reason, or when there is none, with what the file
    // itself tells (whyNotLoaded, `undecodable` for a file that holds something).
    static bool notLoading(const std::string& path, const std::string& refusal,
                           const std::string& undecodable);
    // Says `Not writing "PATH": REASON` on the same terms.
    static bool notWriting(const std::string& path, const std::string& reason);

    // Why a path of this type is not used as a file: "it is a FIFO, not a regular file", or
    // the error met while examining it.
    static std::string notRegular(std::filesystem::file_type type, const std::error_code& error);
    // Why a load that SFML refused failed, as far as the file itself tells: it does not exist,
    // it cannot be read, it is empty, or else `undecodable`.
    static std::string whyNotLoaded(const std::string& path, const std::string& undecodable);

    // Runs `load`, an SFML load of `path`, with what SFML says about it held back. If it fails,
    // one line in the engine's words takes the place of SFML's (notLoading, with the reason of
    // whyNotLoaded), which may mislead or name no file; if it works, SFML's words are said.
    // Only SFML's own load goes inside: the engine's checks name the file themselves.
    static bool attempt(const std::string& path, const std::string& undecodable,
                        const std::function<bool()>& load);

    // The reasons for files that hold something, but nothing their loader can decode.
    static constexpr const char* undecodablePicture = "it is not a picture that can be decoded";
    static constexpr const char* undecodableSound = "it is not a sound that can be decoded";
    static constexpr const char* undecodableMusic = "it is not music that can be decoded";
    static constexpr const char* undecodableFont =
        "it is not a font that can be read; its texts show nothing";
    static constexpr const char* noSamples = "it holds no samples";
};

} // namespace vorn
