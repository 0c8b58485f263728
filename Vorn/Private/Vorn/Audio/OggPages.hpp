// The framing of an Ogg file, checked before libvorbisfile reads it. libogg trusts the order of
// the pages it is handed: pages out of sequence, of streams begun nowhere, or found by its resync
// inside another page's data can drive its stream buffer below empty (a memmove of a negative
// size). A file is handed over only when the one way to read it is page after page from its
// first byte, each page intact and where its stream expects it.
#pragma once

#include <SFML/System/InputStream.hpp>

#include <string>

namespace vorn::detail {

/// Why the Ogg pages in `in` may not be read; empty when they may, or when `in` holds no page an
/// Ogg reader could find. A file that starts with an Ogg page must be pages to its end (or to
/// a last page that it ends inside of, cut short, which no reader takes), each with its checksum
/// right, each stream begun by its first page, its pages numbered one after
/// another up to its last, and a stream begun only among the first pages of a link of streams.
/// No page may lie hidden inside another, nor in the first bytes of a file of another format,
/// where an Ogg reader looking for a first page would find it.
std::string oggPagesRefusal(sf::InputStream& in);

} // namespace vorn::detail
