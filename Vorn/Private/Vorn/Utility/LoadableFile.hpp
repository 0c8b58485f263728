#pragma once

// Whether a path may be handed to a loader. The loaders open whatever the path
// names and read until they find an end: a FIFO blocks the open for ever, and a
// directory reads as empty while claiming an endless size, which decoders
// chase without end. So only regular files are loaded.

#include <string>

namespace vorn {

class LoadableFile {
public:
    LoadableFile() = delete;

    // True for a regular file (or a link to one), and for a path that names
    // nothing, so that the loader reports the missing file in its own words.
    // False for a directory, FIFO, device or socket, reported on the standard
    // error stream with its path.
    static bool admits(const std::string& path);
};

} // namespace vorn
