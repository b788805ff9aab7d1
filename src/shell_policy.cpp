#include "shell_policy.h"

namespace quorvel {
namespace {

constexpr unsigned kLogicalDpi = 96;

}  // namespace

std::optional<std::string_view> appDocumentPath(std::string_view url) {
    const std::string_view origin = kAppOrigin;
    if (url.substr(0, origin.size()) != origin) {
        return std::nullopt;
    }
    std::string_view rest = url.substr(origin.size());
    // Anything but a path, a query or a fragment after the host makes it
    // another origin: "quorvel://app.other", "quorvel://app:8080", "quorvel://app@x".
    if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
        return std::nullopt;
    }
    return rest.substr(0, rest.find_first_of("?#"));
}

bool isNavigationAllowed(std::string_view url) {
    return appDocumentPath(url).has_value();
}

AppResponse answerAppRequest(const DocumentStore& documents, std::string_view url) {
    AppResponse response;
    std::string error;
    std::optional<ServedDocument> document;
    if (const std::optional<std::string_view> path = appDocumentPath(url)) {
        document = documents.serve(*path, &error);
    } else {
        error = "not an address of this application";
    }
    if (!document) {
        response.status = 404;
        response.reason = "Not Found";
        response.mediaType = "text/plain; charset=utf-8";
        response.body = std::move(error);
        return response;
    }
    response.status = 200;
    response.reason = "OK";
    response.mediaType = document->mediaType;
    response.body = std::move(document->body);
    return response;
}

int scaleForDpi(int logicalPixels, unsigned dpi) {
    const long long scaled = static_cast<long long>(logicalPixels) * dpi;
    const long long half = kLogicalDpi / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kLogicalDpi
                                        : (scaled - half) / kLogicalDpi);
}

WindowPixels windowPixelsForDpi(const WindowConfig& window, unsigned dpi) {
    WindowPixels pixels;
    pixels.initial = {scaleForDpi(window.width, dpi), scaleForDpi(window.height, dpi)};
    pixels.minimum = {scaleForDpi(window.minWidth, dpi), scaleForDpi(window.minHeight, dpi)};
    return pixels;
}

}  // namespace quorvel
