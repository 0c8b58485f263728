// The most memory held at once in blocks allocated while an object of this class lives, from the
// sanitizer's allocator: what a decoder takes for one input, however short the input was. The
// fuzzer's own limits measure the whole process and an input's length caps how far a bomb can
// inflate, so a decoder that takes a hundred times what a header declared goes unseen by them
// while it stays under a few hundred megabytes; this measure sees it.
#pragma once

#include <cstdint>

namespace fuzzing {

class AllocationPeak {
public:
    // Starts counting; one object at a time.
    AllocationPeak();
    AllocationPeak(const AllocationPeak&) = delete;
    AllocationPeak& operator=(const AllocationPeak&) = delete;
    ~AllocationPeak();

    // The peak so far, in bytes. A block allocated before counting began and freed during it
    // lowers the count, so the peak may come out low, never high.
    std::uint64_t bytes() const;
};

} // namespace fuzzing
