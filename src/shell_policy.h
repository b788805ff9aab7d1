// Decisions every window shell makes the same way, whatever its toolkit:
// which requests are answered with which document and how the window's
// logical sizes become device pixels (what the page may do is in
// web_view_policy.h). Plain functions; each shell only turns their results
// into its own API calls.
#pragma once

#include <cstdint>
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

// A rectangle of device pixels on the virtual screen, right and bottom
// exclusive.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// How far the window's frame (borders, title bar) reaches beyond its inner
// area on each side, in device pixels.
struct FrameInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where the window opens on a monitor whose work area (the screen less its
// task bars) is `workArea` at `dpi`: the initial inner size with its frame,
// shrunk to fit the work area but never below the minimum size, and centred
// on it. A window larger than the work area even at its minimum keeps its
// title bar in the work area's top left corner, where the user can reach it.
PixelRect initialWindowRect(const WindowConfig& window, unsigned dpi, const PixelRect& workArea,
                            const FrameInsets& frame);

struct RgbColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// The main document's own background and text colours (its style's --bg and
// --text): what a window shows before the page has painted, so that opening
// is not a white flash, and around the message that replaces a stopped page.
inline constexpr RgbColour kPageBackground{0x0f, 0x17, 0x2a};
inline constexpr RgbColour kPageText{0xe2, 0xe8, 0xf0};

}  // namespace quorvel
