#include <Vorn/System/TypeNameSets.hpp>

#include <cstddef>
#include <map>
#include <mutex>
#include <utility>

namespace vorn::detail {

namespace {

// Each set in use with the number of entities carrying it.
struct Sets {
    std::mutex guard;
    std::map<std::vector<std::string>, std::size_t> carriers;
};

// Never destroyed, so that an entity destroyed after static destruction began still finds it.
Sets& sets() {
    static auto* const all = new Sets;
    return *all;
}

} // namespace

void TypeNameSets::carry(const std::vector<std::string>*& carried, std::vector<std::string> types) {
    const std::vector<std::string>* const held = hold(std::move(types));
    release(carried);
    carried = held;
}

const std::vector<std::string>* TypeNameSets::hold(std::vector<std::string> types) {
    Sets& all = sets();
    const std::lock_guard lock(all.guard);
    const auto entry = all.carriers.try_emplace(std::move(types), 0).first;
    ++entry->second;
    return &entry->first;
}

void TypeNameSets::release(const std::vector<std::string>* carried) {
    if (!carried) {
        return;
    }
    Sets& all = sets();
    const std::lock_guard lock(all.guard);
    const auto entry = all.carriers.find(*carried);
    if (--entry->second == 0) {
        all.carriers.erase(entry);
    }
}

} // namespace vorn::detail
