#include <Vorn/Utility/Utf8.hpp>

#include <cstddef>
#include <string>

namespace vorn {

namespace {

// The continuation bytes allowed second after `lead`, per the standard's table of well-formed
// sequences: narrower for E0 (no overlong three-byte forms), ED (no surrogates), F0 (no overlong
// four-byte forms) and F4 (nothing past U+10FFFF).
struct Range {
    unsigned char low;
    unsigned char high;
};

Range secondByteRange(unsigned char lead) {
    switch (lead) {
    case 0xE0:
        return {0xA0, 0xBF};
    case 0xED:
        return {0x80, 0x9F};
    case 0xF0:
        return {0x90, 0xBF};
    case 0xF4:
        return {0x80, 0x8F};
    default:
        return {0x80, 0xBF};
    }
}

// How many continuation bytes follow `lead`, or -1 when it can begin no sequence (a
// continuation byte, C0 and C1 which only begin overlong forms, and F5 to FF).
int trailingBytes(unsigned char lead) {
    if (lead < 0x80) {
        return 0;
    }
    if (lead < 0xC2) {
        return -1;
    }
    if (lead < 0xE0) {
        return 1;
    }
    if (lead < 0xF0) {
        return 2;
    }
    if (lead < 0xF5) {
        return 3;
    }
    return -1;
}

} // namespace

sf::String Utf8::decode(std::string_view bytes) {
    std::basic_string<sf::Uint32> decoded;
    decoded.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const int trailing = trailingBytes(lead);
        if (trailing <= 0) {
            decoded.push_back(trailing == 0 ? static_cast<std::uint32_t>(lead) : replacement);
            ++at;
            continue;
        }
        std::uint32_t codePoint = lead & (0x3Fu >> trailing);
        std::size_t next = at + 1;
        bool complete = true;
        for (int k = 0; k < trailing; ++k, ++next) {
            const Range allowed = k == 0 ? secondByteRange(lead) : Range{0x80, 0xBF};
            if (next >= bytes.size()) {
                complete = false;
                break;
            }
            const auto byte = static_cast<unsigned char>(bytes[next]);
            if (byte < allowed.low || byte > allowed.high) {
                complete = false;
                break;
            }
            codePoint = (codePoint << 6) | (byte & 0x3Fu);
        }
        // A broken sequence is replaced up to the byte that broke it, which is read again.
        decoded.push_back(complete ? codePoint : replacement);
        at = next;
    }
    return sf::String(decoded);
}

} // namespace vorn
