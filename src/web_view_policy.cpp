#include "web_view_policy.h"

#include "app_config.h"

namespace quorvel {

std::optional<std::string> appRequestPath(std::string_view uri) {
    const std::string_view origin = kAppOrigin;
    if (uri.substr(0, origin.size()) != origin) {
        return std::nullopt;
    }
    std::string_view rest = uri.substr(origin.size());
    // "quorvel://application/" or "quorvel://app:8080/" only begin alike.
    if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
        return std::nullopt;
    }
    return std::string(rest.substr(0, rest.find_first_of("?#")));
}

bool allowsNavigation(std::string_view uri, NavigationKind kind) {
    return kind == NavigationKind::Load && appRequestPath(uri).has_value();
}

namespace {

bool isEditingItem(MenuItem item) {
    switch (item) {
        case MenuItem::Undo:
        case MenuItem::Redo:
        case MenuItem::Cut:
        case MenuItem::Copy:
        case MenuItem::Paste:
        case MenuItem::PasteAsPlainText:
        case MenuItem::Delete:
        case MenuItem::SelectAll:
            return true;
        case MenuItem::Separator:
        case MenuItem::Other:
            return false;
    }
    return false;
}

}  // namespace

std::vector<std::size_t> keptContextMenuItems(bool insideEditableField,
                                              const std::vector<MenuItem>& items) {
    std::vector<std::size_t> kept;
    if (!insideEditableField) {
        return kept;
    }
    std::optional<std::size_t> pendingSeparator;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == MenuItem::Separator) {
            if (!kept.empty() && !pendingSeparator) {
                pendingSeparator = i;
            }
        } else if (isEditingItem(items[i])) {
            if (pendingSeparator) {
                kept.push_back(*pendingSeparator);
                pendingSeparator.reset();
            }
            kept.push_back(i);
        }
    }
    return kept;
}

std::string_view menuItemName(MenuItem item) {
    switch (item) {
        case MenuItem::Undo:
            return "undo";
        case MenuItem::Redo:
            return "redo";
        case MenuItem::Cut:
            return "cut";
        case MenuItem::Copy:
            return "copy";
        case MenuItem::Paste:
            return "paste";
        case MenuItem::PasteAsPlainText:
            return "paste-as-plain-text";
        case MenuItem::Delete:
            return "delete";
        case MenuItem::SelectAll:
            return "select-all";
        case MenuItem::Separator:
            return "separator";
        case MenuItem::Other:
            return "other";
    }
    return "other";
}

PageRecovery::Step PageRecovery::onPageProcessEnded(Clock::time_point now) {
    const bool repeated = lastEnd_ && now - *lastEnd_ < kRepeatWindow;
    lastEnd_ = now;
    return repeated ? Step::ShowMessage : Step::LoadAgain;
}

namespace {

// A GPU's render node: "renderD" and its number.
bool hasRenderNode(const std::vector<std::string>& driNodes) {
    constexpr std::string_view kRenderNode = "renderD";
    for (const std::string& node : driNodes) {
        const std::string_view name = node;
        if (name.size() > kRenderNode.size() && name.substr(0, kRenderNode.size()) == kRenderNode &&
            name.find_first_not_of("0123456789", kRenderNode.size()) == std::string_view::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool choosesProcessorPainting(const std::vector<std::string>& driNodes, bool variableSet) {
    return !variableSet && !hasRenderNode(driNodes);
}

bool choosesNoCompositing(const std::vector<std::string>& driNodes, bool variableSet) {
    return !variableSet && !hasRenderNode(driNodes);
}

}  // namespace quorvel
