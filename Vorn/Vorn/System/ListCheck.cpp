#include <Vorn/System/ListCheck.hpp>

#include <Vorn/Utility/AppendGently.hpp>

#include <algorithm>

namespace vorn::detail {

bool ListCheck::matches(const List& list) const {
    return std::equal(entries_.begin(), entries_.end(), list.begin(), list.end(),
                      [](const Entity* left, const std::unique_ptr<Entity>& listed) {
                          return left == listed.get();
                      });
}

void ListCheck::appended(const Entity& entity) { appendGently(entries_, &entity); }

void ListCheck::erased(std::size_t place) {
    if (place < entries_.size()) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(place));
    }
}

void ListCheck::reordered(const List& list, std::size_t firstMoved) {
    entries_.resize(std::min(firstMoved, list.size()));
    for (std::size_t i = entries_.size(); i < list.size(); ++i) {
        appendGently(entries_, static_cast<const Entity*>(list[i].get()));
    }
}

} // namespace vorn::detail
