/*
 * Checks the decoding of UTF-8 into code points against a table of well-formed and broken byte
 * strings. Each row is decoded, converted to UTF-32 and compared whole, so a missing or surplus
 * replacement character fails as surely as a wrong one.
 */
#include <Vorn/Utility/Utf8.hpp>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

struct DecodeCase {
    const char* name;
    // A view carries its own length, so with the sv suffix a zero byte inside the literal does not
    // end the text.
    std::string_view bytes;
    std::vector<std::uint32_t> codePoints;
};

constexpr std::uint32_t bad = vorn::Utf8::replacement;

// A cut-off but so far valid start counts as one piece: E2 82 gives one replacement. E0 80 AF
// gives three, because 80 cannot follow E0, which leaves E0 broken alone and two stray
// continuation bytes.
TEST(Utf8, DecodesWellFormedTextAndReplacesEachBrokenPiece) {
    using namespace std::string_view_literals;
    // clang-format off
    const std::vector<DecodeCase> cases = {
        {"empty", ""sv, {}},
        {"ASCII", "Score 7"sv, {'S', 'c', 'o', 'r', 'e', ' ', '7'}},
        {"two, three and four bytes", "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x98\x85 5\xE2\x82\xAC \xF0\x9D\x84\x9E"sv,
         {'C', 'a', 'f', 0xE9, ' ', 0x2013, ' ', 0x2605, ' ', '5', 0x20AC, ' ', 0x1D11E}},
        {"the last code point", "\xF4\x8F\xBF\xBF"sv, {0x10FFFF}},
        {"a zero byte inside", "a\0b"sv, {'a', 0, 'b'}},
        {"a stray continuation byte", "a\x80z"sv, {'a', bad, 'z'}},
        {"a sequence broken by ASCII keeps the ASCII", "\xC3(x"sv, {bad, '(', 'x'}},
        {"a sequence broken by a lead byte keeps what that begins", "\xE2\x82\xE2\x82\xAC"sv, {bad, 0x20AC}},
        {"cut short at the end", "ab\xE2\x82"sv, {'a', 'b', bad}},
        {"four bytes cut short at the end", "\xF0\x9D\x84"sv, {bad}},
        {"C0 and C1 begin only overlong forms", "\xC0\xAF\xC1\xBF"sv, {bad, bad, bad, bad}},
        {"an overlong three-byte form", "\xE0\x80\xAF"sv, {bad, bad, bad}},
        {"an overlong four-byte form", "\xF0\x8F\xBF\xBF"sv, {bad, bad, bad, bad}},
        {"a surrogate", "\xED\xA0\x80"sv, {bad, bad, bad}},
        {"past U+10FFFF", "\xF4\x90\x80\x80"sv, {bad, bad, bad, bad}},
        {"bytes that begin nothing", "\xF5\xFE\xFF"sv, {bad, bad, bad}},
    };
    // clang-format on
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::basic_string<sf::Uint32> decoded = vorn::Utf8::decode(c.bytes).toUtf32();
        EXPECT_EQ(std::vector<std::uint32_t>(decoded.begin(), decoded.end()), c.codePoints);
    }
}

} // namespace
