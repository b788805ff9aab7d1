// Decisions every window shell makes the same way, whatever its toolkit:
// which requests are answered with which document and how the window's
// logical sizes become device pixels (what the page may do is in
// web_view_policy.h). Plain functions; each shell only turns their results
// into its own API calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app_config.h"
#include "documents.h"

namespace quorvel {

struct AppResponse {
    int status = 0;              // 200, or 404 when nothing answers
    std::string_view reason;     // "OK", "Not Found"
    std::string_view mediaType;  // of the body
    std::string body;            // the document, or what went wrong
};

// The answer to a request the web view makes for `url`: the resolved document
// decompressed, or a 404 with a one-line reason.
AppResponse answerAppRequest(const DocumentStore& documents, std::string_view url);

struct PixelSize {
    int width = 0;
    int height = 0;
};

// Logical pixels at 96 dots per inch, scaled to `dpi` and rounded to the
// nearest device pixel.
int scaleForDpi(int logicalPixels, unsigned dpi);

struct WindowPixels {
    PixelSize initial;  // inner size when the window opens
    PixelSize minimum;  // smallest inner size the user can resize to
};

// The window's inner sizes in device pixels on a monitor of `dpi`.
WindowPixels windowPixelsForDpi(const WindowConfig& window, unsigned dpi);

}  // namespace quorvel
