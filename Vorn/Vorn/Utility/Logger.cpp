#include <Vorn/Utility/Logger.hpp>

#include <Vorn/Utility/LogFileWriter.hpp>

#include <utility>

namespace vorn {

Logger_buf::Logger_buf(Sink callback)
    : std::stringbuf(std::ios_base::in | std::ios_base::out), sink_(std::move(callback)) {}

int Logger_buf::sync() {
    sink_(str());
    str(std::string());
    return 0;
}

// The stream base only stores the address of buf_ here; nothing is written through it before
// buf_ is built.
Logger::Logger(std::string fileName)
    : std::ostream(&buf_), file_(std::make_unique<detail::LogFileWriter>(std::move(fileName))),
      buf_([this](const std::string& message) { log(message); }) {
    timer_.start();
    *this << "Log file created" << std::endl;
}

Logger::~Logger() { *this << "Closing log file" << std::endl; }

void Logger::log(const std::string& message) {
    // Each entry goes to the disk at once, in one write, so a crash never loses what was logged
    // before it.
    file_->write('[' + timer_.getHumanTime() + "] " + message);
}

} // namespace vorn
