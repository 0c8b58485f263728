// The sets of type names that entities carry, one shared copy of each for the whole process.
// Entities carry few sets of names (a kind of thing each), and a crowd of bullets shares two: each
// entity keeps a pointer to its set, not its own copy of the names. A set goes with its last
// carrier, so that names made up one per entity do not pile up. Entities of every world, on any
// thread, share the sets: they are guarded by a lock.
#pragma once

#include <string>
#include <vector>

namespace vorn::detail {

class TypeNameSets {
public:
    TypeNameSets() = delete;

    // Makes `carried` point at the shared copy of `types`, letting go of the set it pointed at
    // before (none when null).
    static void carry(const std::vector<std::string>*& carried, std::vector<std::string> types);
    // Lets go of the set `carried` points at, which is gone once no one else carries it; nothing
    // for null.
    static void release(const std::vector<std::string>* carried);

private:
    static const std::vector<std::string>* hold(std::vector<std::string> types);
};

} // namespace vorn::detail
