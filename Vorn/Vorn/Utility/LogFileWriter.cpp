#include <Vorn/Utility/LogFileWriter.hpp>

#include <Vorn/Utility/FileReport.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::detail {

namespace {

std::filesystem::file_type typeOf(mode_t mode) {
    if (S_ISDIR(mode))
        return std::filesystem::file_type::directory;
    if (S_ISFIFO(mode))
        return std::filesystem::file_type::fifo;
    if (S_ISCHR(mode))
        return std::filesystem::file_type::character;
    if (S_ISBLK(mode))
        return std::filesystem::file_type::block;
    if (S_ISSOCK(mode))
        return std::filesystem::file_type::socket;
    return std::filesystem::file_type::unknown;
}

// Why `path` could not be opened: its type where that explains it (a directory refuses writing,
// and a FIFO without a reader refuses an open that does not wait), else the system's reason.
std::string whyNotOpened(const std::string& path, int error) {
    std::error_code examined;
    const std::filesystem::file_type type = std::filesystem::status(path, examined).type();
    if (type != std::filesystem::file_type::regular &&
        type != std::filesystem::file_type::not_found && !examined)
        return FileReport::notRegular(type, examined);
    return std::strerror(error);
}

const char* const withoutLog = "; the game runs on without a log file";

} // namespace

LogFileWriter::LogFileWriter(std::string path) : path_(std::move(path)) {
    // Not emptied by the open: a FIFO or a device found open is left as it was. O_NONBLOCK
    // changes nothing for a regular file, so it may stay set.
    const int descriptor =
        ::open(path_.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        FileReport::notWriting(path_, whyNotOpened(path_, errno) + withoutLog);
        return;
    }
    struct stat status {};
    const bool examined = ::fstat(descriptor, &status) == 0;
    if (!examined || !S_ISREG(status.st_mode)) {
        const std::error_code error =
            examined ? std::error_code() : std::error_code(errno, std::generic_category());
        FileReport::notWriting(path_,
                               FileReport::notRegular(typeOf(status.st_mode), error) + withoutLog);
        ::close(descriptor);
        return;
    }
    if (::ftruncate(descriptor, 0) != 0) {
        FileReport::notWriting(path_, std::string("it cannot be emptied (") + std::strerror(errno) +
                                          ")" + withoutLog);
        ::close(descriptor);
        return;
    }
    descriptor_ = descriptor;
}

LogFileWriter::~LogFileWriter() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void LogFileWriter::write(std::string_view text) {
    if (descriptor_ < 0)
        return;
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor_, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // Said once for the file: a full disk refuses every entry after the first.
            FileReport::notWriting(path_,
                                   std::string("writing failed (") +
                                       (written < 0 ? std::strerror(errno) : "nothing written") +
                                       "); later entries may be lost");
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace vorn::detail
