#include <Vorn/Utility/LoadableFile.hpp>

#include <filesystem>
#include <iostream>
#include <system_error>

namespace vorn {

namespace {

const char* describe(std::filesystem::file_type type)
{
    switch (type) {
    case std::filesystem::file_type::directory:
        return "a directory";
    case std::filesystem::file_type::fifo:
        return "a FIFO";
    case std::filesystem::file_type::block:
        return "a block device";
    case std::filesystem::file_type::character:
        return "a character device";
    case std::filesystem::file_type::socket:
        return "a socket";
    default:
        return "not a regular file";
    }
}

} // namespace

bool LoadableFile::admits(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::not_found)
        return true;
    std::cerr << "Not loading \"" << path << "\": it is " << describe(type)
              << (error ? " (" + error.message() + ")" : std::string()) << ", not a regular file" << std::endl;
    return false;
}

} // namespace vorn
