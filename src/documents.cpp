#include "documents.h"

#include <brotli/decode.h>

#include <string>

namespace quorvel {
namespace {

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

const packed::Blob* DocumentStore::find(std::string_view key) const {
    for (const packed::Blob& blob : table_) {
        if (key == blob.key) {
            return &blob;
        }
    }
    return nullptr;
}

const packed::Blob* DocumentStore::resolve(std::string_view requestPath) const {
    const std::string mainKey = "/" + std::string(kMainDocumentName);
    if (requestPath.empty()) {
        return find(mainKey);
    }
    if (requestPath.front() == '/') {
        requestPath.remove_prefix(1);
    }
    // Keys carry their leading "/", so each candidate is looked up as "/" + candidate.
    const std::string path = "/" + std::string(requestPath);
    for (const std::string& candidate :
         {path, path + ".html", path + "/" + std::string(kMainDocumentName)}) {
        if (const packed::Blob* blob = find(candidate)) {
            return blob;
        }
    }
    return find(mainKey);
}

std::optional<ServedDocument> DocumentStore::serve(std::string_view requestPath,
                                                   std::string* error) const {
    const packed::Blob* blob = resolve(requestPath);
    if (blob == nullptr) {
        *error = "no document for " + std::string(requestPath);
        return std::nullopt;
    }
    std::optional<std::string> body = decompress(*blob);
    if (!body) {
        *error = "damaged packed document " + std::string(blob->key);
        return std::nullopt;
    }
    return ServedDocument{blob->key, mediaTypeFor(blob->key), std::move(*body)};
}

std::string_view mediaTypeFor(std::string_view key) {
    if (endsWith(key, ".html")) {
        return "text/html; charset=utf-8";
    }
    if (endsWith(key, ".js")) {
        return "text/javascript; charset=utf-8";
    }
    return "application/octet-stream";
}

std::optional<std::string> decompress(const packed::Blob& blob) {
    std::string out(blob.originalSize, '\0');
    std::size_t size = out.size();
    // An empty document still needs a valid buffer pointer for the decoder.
    std::uint8_t scratch = 0;
    auto* target = out.empty() ? &scratch : reinterpret_cast<std::uint8_t*>(out.data());
    if (BrotliDecoderDecompress(blob.size, blob.data, &size, target) !=
            BROTLI_DECODER_RESULT_SUCCESS ||
        size != blob.originalSize) {
        return std::nullopt;
    }
    return out;
}

}  // namespace quorvel
