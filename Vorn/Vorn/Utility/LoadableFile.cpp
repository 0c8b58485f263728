/*
 * Decides by file type alone, without opening the file, whether a path may go to a loader.
 */
#include <Vorn/Utility/LoadableFile.hpp>

#include <Vorn/Utility/FileReport.hpp>

#include <filesystem>
#include <string>
#include <system_error>

namespace vorn {

bool LoadableFile::admits(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    // A missing file passes too: the load then fails, and whyNotLoaded() can name the cause.
    if (type == std::filesystem::file_type::regular ||
        type == std::filesystem::file_type::not_found)
        return true;
    FileReport::notLoading(path, FileReport::notRegular(type, error));
    return false;
}

} // namespace vorn
