/*
 * Hooks in the sanitizer's allocator keep a running total of bytes held and raise a separate peak
 * whenever the total passes it. The constructor installs the hooks, clears both counters and
 * switches counting on; the destructor only switches it off, leaving the hooks in place.
 */
#include "AllocationPeak.hpp"

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace fuzzing {

namespace {

std::atomic<bool> counting = false;
// Signed, because freeing blocks from before counting began can take it below zero.
std::atomic<std::int64_t> held = 0;
std::atomic<std::int64_t> peak = 0;

void onAllocation(const volatile void*, std::size_t size) {
    if (!counting.load(std::memory_order_relaxed))
        return;
    const std::int64_t now =
        held.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed) +
        static_cast<std::int64_t>(size);
    std::int64_t highest = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads `highest`, so the loop ends once another thread has stored a peak
    // at least as high.
    while (now > highest && !peak.compare_exchange_weak(highest, now, std::memory_order_relaxed)) {
    }
}

void onRelease(const volatile void* block) {
    if (!counting.load(std::memory_order_relaxed) || block == nullptr)
        return;
    // The hook runs before the block is released, while the allocator still knows its size.
    held.fetch_sub(
        static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(block))),
        std::memory_order_relaxed);
}

bool installHooks() {
    // Static, so the hooks go in once per process and later objects reuse the result, even a
    // failure.
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease) != 0;
    return installed;
}

} // namespace

AllocationPeak::AllocationPeak() {
    if (!installHooks())
        throw std::runtime_error("AllocationPeak: the sanitizer takes no more allocation hooks");
    if (counting)
        throw std::logic_error("AllocationPeak: another one is counting already");
    held = 0;
    peak = 0;
    counting = true;
}

AllocationPeak::~AllocationPeak() { counting = false; }

std::uint64_t AllocationPeak::bytes() const {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(peak.load(), 0));
}

} // namespace fuzzing
