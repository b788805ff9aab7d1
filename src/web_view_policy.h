// What the window's web view may do, decided once for every window shell:
// which addresses are the application's own, which navigations go ahead, what
// is left of the web view's context menu and what happens when the page's
// process dies. The page holds the shoe in progress and nothing else does, so
// every decision here keeps the one page alive. Each shell maps its toolkit's
// events onto these functions and their answers back onto the toolkit.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The path of a request for an address of the app's origin, taken from the
// address text as it stands: "/count-engine.js", "/%zz", "" for the bare
// origin. Query and fragment are not part of it. No decoding is done, so a
// malformed escape such as "%zz" or "%00" still reaches document resolution,
// which answers the main document for any path it does not know. nullopt for
// an address of any other origin.
std::optional<std::string> appRequestPath(std::string_view uri);

// How a navigation was started.
enum class NavigationKind {
    Load,         // a link, a form, an address set by script, the shell's own load
    Reload,       // the current page again
    BackForward,  // a step through the page's history
};

// A navigation goes ahead only to an address of the app's origin, and never
// as a reload or a step through history: either would start the page afresh
// and throw away the shoe in progress. The shell loads the page itself when
// it has to (after a crash) with an ordinary load.
bool allowsNavigation(std::string_view uri, NavigationKind kind);

// An entry of the web view's own context menu, as far as the decision goes.
enum class MenuItem {
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    PasteAsPlainText,
    Delete,
    SelectAll,
    Separator,
    Other,  // reload, history, save or copy an image, open a link, inspect, spelling, ...
};

// The entries that stay, as positions in `items`, in their order. Outside a
// text or number field nothing stays, and the shell shows no menu at all:
// "Reload" would throw the shoe away and "Save Image As" write a file. Inside
// a field only the editing entries stay; separators are kept only between two
// kept entries, never at either end or twice in a row.
std::vector<std::size_t> keptContextMenuItems(bool insideEditableField,
                                              const std::vector<MenuItem>& items);

// Short names of menu entries, for the test build's reports: "undo", "redo",
// "cut", "copy", "paste", "paste-as-plain-text", "delete", "select-all",
// "separator", "other".
std::string_view menuItemName(MenuItem item);

// The one message the window shows in place of a page that cannot keep running.
inline constexpr std::string_view kPageStoppedMessage =
    "Blackjack Quorvel stopped working twice in a short time.\n"
    "Close this window and start the program again.";

// The engine's switch that has it paint the page's layers with the processor
// instead of through OpenGL. The engine reads it once, when it starts.
inline constexpr const char* kProcessorPaintingVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// Whether the GTK shell sets kProcessorPaintingVariable, from the names of
// the entries of /dev/dri (empty when there is none) and whether the
// environment names the variable already. Without a render node ("renderD"
// and its number) there is no GPU to draw with: OpenGL is then a software
// rasteriser, which takes several times the processor time of painting
// directly for each repainted frame and compiles its shaders on first use,
// in the middle of the first taps. A choice made in the environment stands.
bool choosesProcessorPainting(const std::vector<std::string>& driNodes, bool variableSet);

// The engine's switch that draws the page as one surface, repainted where it
// changed, instead of as layers that OpenGL composites into the window at
// every frame. The engine reads it once, when it starts.
inline constexpr const char* kNoCompositingVariable = "WEBKIT_DISABLE_COMPOSITING_MODE";

// Whether the GTK shell sets kNoCompositingVariable, decided as for
// kProcessorPaintingVariable: without a render node the compositor's OpenGL is
// the software rasteriser, which composites the whole window at every frame
// an animation runs (a flashing blackjack total keeps both cores of a small
// machine busy for as long as it is shown, and the taps wait behind it) and
// compiles its shaders in the middle of the first taps. A choice made in the
// environment stands.
bool choosesNoCompositing(const std::vector<std::string>& driNodes, bool variableSet);

// What to do when the page's process has ended without the window closing
// (crashed, killed, out of memory). The first time the page is loaded again;
// a second end within kRepeatWindow of the one before means the page cannot
// keep running, and the window shows kPageStoppedMessage instead of loading
// it again and again.
class PageRecovery {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kRepeatWindow{60};

    enum class Step { LoadAgain, ShowMessage };

    Step onPageProcessEnded(Clock::time_point now);

  private:
    std::optional<Clock::time_point> lastEnd_;
};

}  // namespace quorvel
