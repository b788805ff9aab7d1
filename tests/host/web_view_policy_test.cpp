#include "web_view_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "documents.h"

namespace quorvel {
namespace {

struct PathCase {
    std::string uri;
    std::optional<std::string> path;  // nullopt: not an address of the app
};

TEST(AppRequestPath, TakesThePathOfTheAppsOwnAddressesAsWritten) {
    const std::vector<PathCase> cases = {
        {"quorvel://app/", "/"},
        {"quorvel://app", ""},
        {"quorvel://app/count-engine.js", "/count-engine.js"},
        {"quorvel://app/index.html?x=1#top", "/index.html"},
        {"quorvel://app?x=1", ""},
        {"quorvel://app#top", ""},
        // Malformed escapes are kept as they stand, not refused.
        {"quorvel://app/%zz", "/%zz"},
        {"quorvel://app/%00", "/%00"},
        {"quorvel://app/%", "/%"},
        {"quorvel://app/a%2Fb", "/a%2Fb"},
        {"quorvel://app/a b", "/a b"},
        // Other origins.
        {"quorvel://application/", std::nullopt},
        {"quorvel://app:8080/", std::nullopt},
        {"quorvel://ap/", std::nullopt},
        {"quorvel://other/index.html", std::nullopt},
        {"quorvel:app/", std::nullopt},
        {"http://app/", std::nullopt},
        {"https://quorvel.app/", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"", std::nullopt},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(appRequestPath(c.uri), c.path) << c.uri;
    }
}

// The two steps a request goes through in a shell: address to path, path to
// document. Every address of the app answers a document; unknown and
// malformed paths answer the main document.
TEST(AppRequestPath, EveryAddressOfTheAppResolvesToAPackedDocument) {
    const DocumentStore store(packed::documents);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"quorvel://app/", "/index.html"},
        {"quorvel://app/rule-engine.js", "/rule-engine.js"},
        {"quorvel://app/rule-engine.js?v=2", "/rule-engine.js"},
        {"quorvel://app/%zz", "/index.html"},
        {"quorvel://app/%00", "/index.html"},
        {"quorvel://app/%E0%A4%A", "/index.html"},
        {"quorvel://app/no-such-engine.js", "/index.html"},
    };
    for (const auto& [uri, key] : cases) {
        const std::optional<std::string> path = appRequestPath(uri);
        ASSERT_TRUE(path.has_value()) << uri;
        std::string error;
        const std::optional<ServedDocument> document = store.serve(*path, &error);
        ASSERT_TRUE(document.has_value()) << uri << ": " << error;
        EXPECT_EQ(document->key, key) << uri;
    }
}

TEST(Navigation, GoesAheadOnlyAsAnOrdinaryLoadOfTheAppsOwnAddresses) {
    struct Case {
        std::string uri;
        NavigationKind kind;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"quorvel://app/", NavigationKind::Load, true},
        {"quorvel://app/?after", NavigationKind::Load, true},
        {"quorvel://app/%zz", NavigationKind::Load, true},
        {"quorvel://app/", NavigationKind::Reload, false},
        {"quorvel://app/", NavigationKind::BackForward, false},
        {"http://127.0.0.1:9/elsewhere.html", NavigationKind::Load, false},
        {"quorvel://other/", NavigationKind::Load, false},
        {"about:blank", NavigationKind::Load, false},
        {"data:text/html,x", NavigationKind::Load, false},
        {"javascript:alert(1)", NavigationKind::Load, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(allowsNavigation(c.uri, c.kind), c.allowed)
            << c.uri << " kind " << static_cast<int>(c.kind);
    }
}

using Items = std::vector<MenuItem>;
using Kept = std::vector<std::size_t>;

// The menus the web view offers, as its entries come.
TEST(ContextMenu, OutsideAFieldNothingStays) {
    const Items page = {MenuItem::Other, MenuItem::Other, MenuItem::Other, MenuItem::Separator,
                        MenuItem::Other};  // back, forward, reload, -, inspect
    const Items image = {MenuItem::Other, MenuItem::Other, MenuItem::Other,
                         MenuItem::Other};  // open, save as, copy image, copy address
    const Items selection = {MenuItem::Copy, MenuItem::Separator, MenuItem::SelectAll};
    for (const Items& items : {page, image, selection, Items{}}) {
        EXPECT_EQ(keptContextMenuItems(false, items), Kept{}) << items.size() << " items";
    }
}

TEST(ContextMenu, InsideAFieldOnlyTheEditingEntriesStay) {
    struct Case {
        Items items;
        Kept kept;
    };
    const MenuItem undo = MenuItem::Undo, redo = MenuItem::Redo, cut = MenuItem::Cut,
                   copy = MenuItem::Copy, paste = MenuItem::Paste,
                   plain = MenuItem::PasteAsPlainText, del = MenuItem::Delete,
                   all = MenuItem::SelectAll, sep = MenuItem::Separator, other = MenuItem::Other;
    const std::vector<Case> cases = {
        // The field menu: cut, copy, paste, delete, -, select all, -, emoji, input methods.
        {{cut, copy, paste, del, sep, all, sep, other, other}, {0, 1, 2, 3, 4, 5}},
        // A field menu that starts with its own history: emoji, -, undo, redo, -, cut, ...
        {{other, sep, undo, redo, sep, cut, copy, paste, plain, all, sep, other},
         {2, 3, 4, 5, 6, 7, 8, 9}},
        {{cut, copy, paste, plain, del}, {0, 1, 2, 3, 4}},
        // Separators only between two kept entries.
        {{sep, cut, sep, sep, copy, sep}, {1, 2, 4}},
        {{other, sep, cut}, {2}},
        {{cut, sep, other, sep, copy}, {0, 1, 4}},
        {{cut, sep, other}, {0}},
        {{other, sep, other}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keptContextMenuItems(true, c.items), c.kept) << c.items.size() << " items";
    }
}

TEST(PageRecovery, LoadsAgainOnceAndShowsTheMessageOnARepeatSoonAfter) {
    using namespace std::chrono_literals;
    const PageRecovery::Clock::time_point start{};
    const auto again = PageRecovery::Step::LoadAgain;
    const auto message = PageRecovery::Step::ShowMessage;

    PageRecovery soon;
    EXPECT_EQ(soon.onPageProcessEnded(start + 1h), again);
    EXPECT_EQ(soon.onPageProcessEnded(start + 1h + 2s), message);

    PageRecovery edge;
    EXPECT_EQ(edge.onPageProcessEnded(start), again);
    EXPECT_EQ(edge.onPageProcessEnded(start + PageRecovery::kRepeatWindow - 1ms), message);

    // Far apart, each end is a fresh accident and the page comes back each time.
    PageRecovery apart;
    EXPECT_EQ(apart.onPageProcessEnded(start), again);
    EXPECT_EQ(apart.onPageProcessEnded(start + PageRecovery::kRepeatWindow), again);
    EXPECT_EQ(apart.onPageProcessEnded(start + 3 * PageRecovery::kRepeatWindow), again);
    EXPECT_EQ(apart.onPageProcessEnded(start + 3 * PageRecovery::kRepeatWindow + 10s), message);
}

// Processor painting and drawing without compositing: both switches are set
// where the machine has no render node and the environment does not name them.
TEST(SwitchesWithoutGpu, ChosenWhereNoRenderNodeAndTheEnvironmentIsSilent) {
    struct Case {
        std::vector<std::string> nodes;
        bool variableSet;
        bool chosen;
    };
    const std::vector<Case> cases = {
        {{}, false, true},  // no /dev/dri at all: a virtual machine, a remote display
        {{"by-path", "card0"}, false, true},      // a display controller with no GPU behind it
        {{"card0", "renderD128"}, false, false},  // a GPU
        {{"by-path", "card1", "renderD129"}, false, false},
        {{"renderD"}, false, true},  // not a render node's name
        {{"renderD128.old"}, false, true},
        {{"xrenderD128"}, false, true},
        {{}, true, false},  // the user's own choice, either way
        {{"card0", "renderD128"}, true, false},
    };
    for (const Case& c : cases) {
        std::string names;
        for (const std::string& node : c.nodes) {
            names += node + " ";
        }
        EXPECT_EQ(choosesProcessorPainting(c.nodes, c.variableSet), c.chosen)
            << "processor painting; nodes: " << names << "set: " << c.variableSet;
        EXPECT_EQ(choosesNoCompositing(c.nodes, c.variableSet), c.chosen)
            << "no compositing; nodes: " << names << "set: " << c.variableSet;
    }
}

}  // namespace
}  // namespace quorvel
