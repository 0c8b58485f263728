/*
 * Reports on the standard error stream why a file was not loaded or written, each distinct line
 * once per run. attempt() runs a loader and, if it fails, has whyNotLoaded() examine the file
 * afterwards to find the reason. Loading and writing reports alike end in sayOnce(), whose mutex
 * and set of lines are the state that calls share.
 */
#include <Vorn/Utility/FileReport.hpp>

#include <Vorn/Utility/SfmlErrorStream.hpp>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <mutex>
#include <unordered_set>

namespace vorn {

namespace {

// Loaders may run on any thread; the lines said so far are shared. A line names its file and
// the fault, so a file that is tried again is reported once, and one that changed its fault
// (replaced meanwhile) once more.
bool sayOnce(const std::string& line) {
    static std::mutex mutex;
    static std::unordered_set<std::string> said;
    // Held through the write as well, so lines from two threads cannot mix.
    const std::lock_guard lock(mutex);
    if (!said.insert(line).second)
        return false;
    std::cerr << line << std::endl;
    return true;
}

} // namespace

bool FileReport::notLoading(const std::string& path, const std::string& reason) {
    return sayOnce("Not loading \"" + path + "\": " + reason);
}

bool FileReport::notLoading(const std::string& path, const std::string& refusal,
                            const std::string& undecodable) {
    // An empty refusal means no reason is known yet, so the file is examined for one.
    return notLoading(path, refusal.empty() ? whyNotLoaded(path, undecodable) : refusal);
}

bool FileReport::notWriting(const std::string& path, const std::string& reason) {
    return sayOnce("Not writing \"" + path + "\": " + reason);
}

std::string FileReport::notRegular(std::filesystem::file_type type, const std::error_code& error) {
    switch (type) {
    case std::filesystem::file_type::directory:
        return "it is a directory, not a regular file";
    case std::filesystem::file_type::fifo:
        return "it is a FIFO, not a regular file";
    case std::filesystem::file_type::block:
        return "it is a block device, not a regular file";
    case std::filesystem::file_type::character:
        return "it is a character device, not a regular file";
    case std::filesystem::file_type::socket:
        return "it is a socket, not a regular file";
    default:
        return error ? "it cannot be examined (" + error.message() + ")"
                     : "it is not a regular file";
    }
}

std::string FileReport::whyNotLoaded(const std::string& path, const std::string& undecodable) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return "it does not exist";
    // Settled before the open below, since opening a FIFO for reading would wait for a writer.
    if (status.type() != std::filesystem::file_type::regular)
        return notRegular(status.type(), error);
    if (!std::ifstream(path, std::ios::binary))
        return "it cannot be opened for reading";
    // If this fails, error is set and the size means nothing, so the caller's undecodable reason
    // is given instead.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size == 0)
        return "it is empty";
    return undecodable;
}

bool FileReport::attempt(const std::string& path, const std::string& undecodable,
                         const std::function<bool()>& load) {
    SfmlErrorStream::Hold sfmlWords;
    if (load())
        return true;
    // Drops what SFML said, so the line below stands in its place; after a successful load the
    // destructor of sfmlWords lets it through.
    sfmlWords.discard();
    notLoading(path, {}, undecodable);
    return false;
}

} // namespace vorn
