#pragma once

// Strict UTF-8 decoding for texts that the engine shows. SFML's own decoder trusts its input:
// it takes any byte after a lead byte as a continuation, so a broken sequence swallows the
// characters after it, and it lets overlong forms, surrogates and code points past U+10FFFF
// through. Boost.Locale's decoder checks all of that but consumes the byte that breaks a
// sequence, losing the character that byte begins.

#include <SFML/System/String.hpp>

#include <cstdint>
#include <string_view>

namespace vorn {

class Utf8 {
public:
    Utf8() = delete;

    // What stands for each piece of the input that is not UTF-8.
    static constexpr std::uint32_t replacement = 0xFFFD;

    // The code points of `bytes`. Every maximal piece that does not begin a well-formed sequence
    // (a stray continuation byte, a lead byte that cannot start one, a sequence cut short by the
    // next lead byte or by the end) becomes one `replacement`, as the Unicode standard
    // recommends, and decoding goes on at the next byte that may begin a sequence. Reads no
    // byte outside `bytes`.
    static sf::String decode(std::string_view bytes);
};

} // namespace vorn
