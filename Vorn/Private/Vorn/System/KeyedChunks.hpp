// Records by key (a proxy's), in chunks of a fixed size: they grow a chunk at a time, without the
// room a vector keeps for its growth, nor its copy of all of them when it grows. A world keeps a
// few records for every entity it holds, so that room would be paid for by every entity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorn::detail {

template <typename T>
class KeyedChunks {
public:
    using Key = std::uint32_t;

    T& operator[](Key key) { return chunks_[key >> chunkBits][key & chunkMask]; }
    const T& operator[](Key key) const { return chunks_[key >> chunkBits][key & chunkMask]; }
    std::size_t size() const { return size_; }
    // A new record at the end, of key size() - 1, as T{} makes it.
    void grow() {
        if (size_ == chunks_.size() << chunkBits) {
            chunks_.push_back(std::make_unique<T[]>(std::size_t{1} << chunkBits));
        }
        ++size_;
    }
    // Records up to `key` included.
    void growTo(Key key) {
        while (size_ <= key) {
            grow();
        }
    }

private:
    static constexpr unsigned chunkBits = 10;
    static constexpr Key chunkMask = (Key{1} << chunkBits) - 1;
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
};

} // namespace vorn::detail
