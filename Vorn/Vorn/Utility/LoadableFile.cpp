/*
 * Decides from a path's file type, without opening it, whether a loader may have it, and reports
 * each refusal with its reason on the standard error stream.
 */
#include <Vorn/Utility/LoadableFile.hpp>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

namespace vorn {

namespace {

// Why a path that is not a regular file is not loaded.
std::string describe(std::filesystem::file_type type, const std::error_code& error) {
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

} // namespace

bool LoadableFile::admits(const std::string& path) {
    std::error_code error;
    // Follows links, so a link is judged by its target. With an error code passed in, a failed
    // look-up does not throw: its type matches neither accepted one, and describe() falls to its
    // default case, which adds the system's message.
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    if (type == std::filesystem::file_type::regular ||
        type == std::filesystem::file_type::not_found)
        return true;
    std::cerr << "Not loading \"" << path << "\": " << describe(type, error) << std::endl;
    return false;
}

} // namespace vorn
