#include "shell_policy.h"

#include <algorithm>

#include "web_view_policy.h"

namespace quorvel {
namespace {

constexpr unsigned kLogicalDpi = 96;

}  // namespace

AppResponse answerAppRequest(const DocumentStore& documents, std::string_view url) {
    AppResponse response;
    std::string error;
    std::optional<ServedDocument> document;
    if (const std::optional<std::string> path = appRequestPath(url)) {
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

PixelRect initialWindowRect(const WindowConfig& window, unsigned dpi, const PixelRect& workArea,
                            const FrameInsets& frame) {
    const WindowPixels pixels = windowPixelsForDpi(window, dpi);
    const int frameWidth = frame.left + frame.right;
    const int frameHeight = frame.top + frame.bottom;
    const int width = std::max(std::min(pixels.initial.width + frameWidth, workArea.width()),
                               pixels.minimum.width + frameWidth);
    const int height = std::max(std::min(pixels.initial.height + frameHeight, workArea.height()),
                                pixels.minimum.height + frameHeight);
    PixelRect rect;
    rect.left = workArea.left + std::max(0, (workArea.width() - width) / 2);
    rect.top = workArea.top + std::max(0, (workArea.height() - height) / 2);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

}  // namespace quorvel
