#include <Vorn/System/ListCheck.hpp>

#include <algorithm>

namespace vorn {

std::size_t ListCheck::unchanged(const List& list, std::uint64_t changes) const {
    if (changes != changes_ || entries_.size() > list.size()) {
        return 0;
    }
    const bool same = std::equal(entries_.begin(), entries_.end(), list.begin(),
                                 [](const Entity* recorded, const std::unique_ptr<Entity>& listed) {
                                     return recorded == listed.get();
                                 });
    return same ? entries_.size() : 0;
}

void ListCheck::record(const List& list, std::uint64_t changes, std::size_t unchangedCount) {
    entries_.resize(std::min(unchangedCount, list.size()));
    for (std::size_t i = entries_.size(); i < list.size(); ++i) {
        entries_.push_back(list[i].get());
    }
    changes_ = changes;
}

} // namespace vorn
