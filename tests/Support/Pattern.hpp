// A regular expression (ECMAScript grammar) that a whole text must match. The matching machinery
// is compiled once, into the test support library, rather than into every test that uses it.
#pragma once

#include <memory>
#include <string>

namespace testing_support {

class Pattern {
public:
    // Throws std::regex_error when `expression` is not a valid regular expression.
    explicit Pattern(const std::string& expression);
    ~Pattern();
    Pattern(Pattern&&) noexcept;
    Pattern& operator=(Pattern&&) noexcept;

    bool matchesWhole(const std::string& text) const;

private:
    struct Compiled;
    std::unique_ptr<const Compiled> compiled_;
};

} // namespace testing_support
