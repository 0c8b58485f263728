#include <Vorn/Audio/OggPages.hpp>

#include <boost/crc.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::detail {

namespace {

constexpr std::string_view capturePattern = "OggS";
constexpr std::size_t headerBytes = 27;
constexpr std::size_t checksumAt = 22;
// libvorbisfile looks for a file's first page in its first 64 KiB; no page it could take as the
// first starts farther than twice that.
constexpr sf::Int64 firstPageReach = 128 << 10;
// The capture pattern turns up by chance in compressed data now and then, and each place costs
// the reading of a page; a file that holds it inside its pages more often is refused outright.
constexpr int mostHiddenPatterns = 8;

// Ogg's checksum: CRC-32 of polynomial 0x04C11DB7, unreflected, starting from 0.
using OggChecksum = boost::crc_optimal<32, 0x04C11DB7, 0, 0, false, false>;

std::uint32_t le32(const char* bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return value;
}

bool readAll(sf::InputStream& in, char* into, std::size_t count) {
    return count == 0 ||
           in.read(into, static_cast<sf::Int64>(count)) == static_cast<sf::Int64>(count);
}

struct Page {
    unsigned version = 0;
    bool begins = false;
    bool ends = false;
    std::uint32_t serial = 0;
    std::uint32_t sequence = 0;
    // The whole page, header to the end of its data.
    std::vector<char> bytes;
};

// The page that starts at `at`, as libogg takes a page when it looks for one: the capture
// pattern, then a header, segment table and data whose checksum is right. Empty when there is
// none.
std::optional<Page> pageAt(sf::InputStream& in, sf::Int64 at) {
    Page page;
    page.bytes.resize(headerBytes);
    if (in.seek(at) != at || !readAll(in, page.bytes.data(), headerBytes) ||
        std::string_view(page.bytes.data(), capturePattern.size()) != capturePattern)
        return std::nullopt;
    const std::size_t segments = static_cast<unsigned char>(page.bytes[headerBytes - 1]);
    page.bytes.resize(headerBytes + segments);
    if (!readAll(in, page.bytes.data() + headerBytes, segments))
        return std::nullopt;
    std::size_t dataBytes = 0;
    for (std::size_t i = 0; i < segments; ++i)
        dataBytes += static_cast<unsigned char>(page.bytes[headerBytes + i]);
    const std::size_t dataAt = page.bytes.size();
    page.bytes.resize(dataAt + dataBytes);
    if (!readAll(in, page.bytes.data() + dataAt, dataBytes))
        return std::nullopt;

    // The checksum is worked out over the page with its own field set to zero.
    const auto field = page.bytes.begin() + checksumAt;
    std::array<char, 4> stated{};
    std::copy_n(field, 4, stated.begin());
    std::fill_n(field, 4, '\0');
    OggChecksum checksum;
    checksum.process_bytes(page.bytes.data(), page.bytes.size());
    std::copy_n(stated.begin(), 4, field);
    if (checksum.checksum() != le32(stated.data()))
        return std::nullopt;

    const auto flags = static_cast<unsigned char>(page.bytes[5]);
    page.version = static_cast<unsigned char>(page.bytes[4]);
    page.begins = (flags & 0x02) != 0;
    page.ends = (flags & 0x04) != 0;
    page.serial = le32(page.bytes.data() + 14);
    page.sequence = le32(page.bytes.data() + 18);
    return page;
}

// Whether the bytes from `at` on are the start of a page that the file ends inside of: a file
// cut short, whose last page libogg waits for in vain and never reads.
bool endsInsidePage(sf::InputStream& in, sf::Int64 at, sf::Int64 size) {
    const auto left = static_cast<std::size_t>(size - at);
    std::array<char, headerBytes> header{};
    const std::size_t readable = std::min(left, headerBytes);
    const std::size_t patternPart = std::min(readable, capturePattern.size());
    if (in.seek(at) != at || !readAll(in, header.data(), readable) ||
        std::string_view(header.data(), patternPart) != capturePattern.substr(0, patternPart))
        return false;
    if (readable < headerBytes)
        return true;
    const std::size_t segments = static_cast<unsigned char>(header[headerBytes - 1]);
    std::array<char, 255> table{};
    if (headerBytes + segments > left)
        return true;
    if (!readAll(in, table.data(), segments))
        return false;
    std::size_t length = headerBytes + segments;
    for (std::size_t i = 0; i < segments; ++i)
        length += static_cast<unsigned char>(table[i]);
    return length > left;
}

// Looks for pages where a reader that loses its place would find them: wherever the capture
// pattern turns up but at the start of a real page.
class HiddenPages {
public:
    explicit HiddenPages(sf::InputStream& in) : in_(in) {}

    // Why `bytes`, read from `from`, hide a page; empty when they hide none. The pattern at
    // `pageStart`, a real page's, is passed over.
    std::string refusal(sf::Int64 from, std::string_view bytes, sf::Int64 pageStart) {
        for (std::size_t at = bytes.find(capturePattern); at != std::string_view::npos;
             at = bytes.find(capturePattern, at + 1)) {
            const sf::Int64 where = from + static_cast<sf::Int64>(at);
            if (where == pageStart)
                continue;
            if (--patternsLeft_ < 0)
                return "it holds Ogg's capture pattern more than " +
                       std::to_string(mostHiddenPatterns) + " times where no page starts";
            if (pageAt(in_, where))
                return "it holds an Ogg page at byte " + std::to_string(where) +
                       " inside other data";
        }
        return {};
    }

private:
    sf::InputStream& in_;
    int patternsLeft_ = mostHiddenPatterns;
};

// Why a file of another format would be read as Ogg: a page lies where an Ogg reader looks for
// its first.
std::string strayPagesRefusal(sf::InputStream& in, sf::Int64 size) {
    std::vector<char> start(static_cast<std::size_t>(std::min(size, firstPageReach)));
    if (in.seek(0) != 0 || !readAll(in, start.data(), start.size()))
        return {};
    return HiddenPages(in).refusal(0, std::string_view(start.data(), start.size()), -1);
}

// The words of every refusal of a page: "its Ogg page at byte AT WHAT", built only once a page
// is refused.
std::string pageRefusal(sf::Int64 at, const std::string& what) {
    return "its Ogg page at byte " + std::to_string(at) + " " + what;
}

std::string streamName(std::uint32_t serial) { return "stream " + std::to_string(serial); }

// The streams of one link of an Ogg file: those begun on its first pages, each with the number
// of the page it expects next.
class Link {
public:
    // Why `page`, at byte `at`, cannot come where it does; empty when it can.
    std::string refusal(const Page& page, sf::Int64 at) {
        if (page.version != 0)
            return pageRefusal(at, "is of version " + std::to_string(page.version) + ", not 0");
        if (page.begins)
            return beginning(page, at);
        const auto found = streams_.find(page.serial);
        if (found == streams_.end())
            return pageRefusal(at,
                               "belongs to " + streamName(page.serial) + ", which no page began");
        Stream& expected = found->second;
        if (expected.ended)
            return pageRefusal(at, "comes after the last page of " + streamName(page.serial));
        if (page.sequence != expected.nextPage)
            return pageRefusal(at, "is page " + std::to_string(page.sequence) + " of " +
                                       streamName(page.serial) + ", where page " +
                                       std::to_string(expected.nextPage) + " comes");
        ++expected.nextPage;
        expected.ended = page.ends;
        pastFirstPages_ = true;
        return {};
    }

private:
    struct Stream {
        std::uint64_t nextPage = 1;
        bool ended = false;
    };

    std::string beginning(const Page& page, sf::Int64 at) {
        if (page.sequence != 0)
            return pageRefusal(at, "begins " + streamName(page.serial) + " as page " +
                                       std::to_string(page.sequence) + ", not 0");
        if (pastFirstPages_) {
            // A link ends with the last page of each of its streams; the next begins afresh.
            if (!std::all_of(streams_.begin(), streams_.end(),
                             [](const auto& entry) { return entry.second.ended; }))
                return pageRefusal(at, "begins " + streamName(page.serial) +
                                           " amid the pages of others");
            streams_.clear();
            pastFirstPages_ = false;
        }
        if (!streams_.emplace(page.serial, Stream{1, page.ends}).second)
            return pageRefusal(at, "begins " + streamName(page.serial) + " a second time");
        return {};
    }

    std::map<std::uint32_t, Stream> streams_;
    bool pastFirstPages_ = false;
};

} // namespace

std::string oggPagesRefusal(sf::InputStream& in) {
    const sf::Int64 size = in.getSize();
    if (size <= 0)
        return {};
    std::array<char, 4> start{};
    if (in.seek(0) != 0 || !readAll(in, start.data(), start.size()) ||
        std::string_view(start.data(), start.size()) != capturePattern)
        return strayPagesRefusal(in, size);

    HiddenPages hidden(in);
    Link link;
    for (sf::Int64 at = 0; at < size;) {
        const std::optional<Page> page = pageAt(in, at);
        if (!page && endsInsidePage(in, at, size))
            return {};
        if (!page)
            return "its bytes from " + std::to_string(at) + " on are no intact Ogg page";
        if (std::string why = link.refusal(*page, at); !why.empty())
            return why;
        // Each page starts with the pattern, so no pattern runs on from one page into the next.
        const std::string_view bytes(page->bytes.data(), page->bytes.size());
        if (std::string why = hidden.refusal(at, bytes, at); !why.empty())
            return why;
        at += static_cast<sf::Int64>(bytes.size());
    }
    return {};
}

} // namespace vorn::detail
