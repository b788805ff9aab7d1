// The packed user-interface documents: lookup, request resolution,
// decompression and media types. Platform-neutral; each window shell turns a
// resolved document into its own response type.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "packed_data.h"

namespace quorvel {

// Full name of the main document, served for any path that names no document.
inline constexpr std::string_view kMainDocumentName = "index.html";

struct ServedDocument {
    std::string_view key;        // the packed key that answered, "/index.html"
    std::string_view mediaType;  // "text/html; charset=utf-8", ...
    std::string body;            // decompressed bytes
};

class DocumentStore {
  public:
    explicit DocumentStore(const packed::BlobTable& table) : table_(table) {}

    // The entry stored under exactly this key ("/count-engine.js"), or nullptr.
    const packed::Blob* find(std::string_view key) const;

    // Resolves a request path, first match wins:
    //   1. an empty path means the main document; otherwise one leading "/" is dropped;
    //   2. the path itself;  3. the path + ".html";  4. the path + "/" + the main document's name;
    //   5. the main document.
    // nullptr only when the table holds no main document either.
    const packed::Blob* resolve(std::string_view requestPath) const;

    // Resolves and decompresses. nullopt with *error set when nothing resolves
    // or the stored bytes do not decompress to their recorded size.
    std::optional<ServedDocument> serve(std::string_view requestPath, std::string* error) const;

    std::size_t size() const { return table_.count; }

  private:
    const packed::BlobTable& table_;
};

// Media type fitting a document key: a page for ".html", a script for ".js".
std::string_view mediaTypeFor(std::string_view key);

// Brotli-decompresses a packed entry; nullopt when the bytes are damaged.
std::optional<std::string> decompress(const packed::Blob& blob);

}  // namespace quorvel
