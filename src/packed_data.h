// Data compiled into the executable at build time: the Brotli-compressed
// user-interface documents and the window icons.
#pragma once

#include <cstddef>

namespace quorvel::packed {

struct Blob {
    const char* key;            // "/index.html" for a document, "icon-48.png" for an icon
    const unsigned char* data;  // stored bytes (compressed for documents)
    std::size_t size;           // stored size
    std::size_t originalSize;   // size once decompressed
};

struct BlobTable {
    const Blob* entries;
    std::size_t count;
    const Blob* begin() const { return entries; }
    const Blob* end() const { return entries + count; }
};

extern const BlobTable documents;
extern const BlobTable icons;

}  // namespace quorvel::packed
