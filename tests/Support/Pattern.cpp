/*
 * Holds the std::regex inside Compiled, so the header needs no <regex>.
 */
#include "Support/Pattern.hpp"

#include <regex>

namespace testing_support {

struct Pattern::Compiled {
    std::regex regex;
};

Pattern::Pattern(const std::string& expression)
    : compiled_(std::make_unique<const Compiled>(Compiled{std::regex(expression)})) {}

// Defaulted here, where Compiled is complete, because unique_ptr cannot delete an incomplete type.
Pattern::~Pattern() = default;
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;

// A moved-from Pattern holds null and must not be matched.
bool Pattern::matchesWhole(const std::string& text) const {
    return std::regex_match(text, compiled_->regex);
}

} // namespace testing_support
