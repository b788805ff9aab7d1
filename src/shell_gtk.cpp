// Window shell for Linux: GTK 3 with a WebKitGTK web view. Serves the packed
// documents under the app's custom-scheme origin from memory, keeps the web
// view's stored values in an XDG data folder named after the application, and
// applies the decisions of web_view_policy.h: the page neither leaves that
// origin, reloads, steps through history nor opens windows; no download is
// started; the context menu keeps only the editing entries of a field; a page
// whose process died is brought back once.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "shell.h"
#include "shell_policy.h"
#include "web_view_policy.h"

#ifdef QUORVEL_TEST_HOOKS
#include "test_hooks_gtk.h"
// The test build reports each decision on its automation channel, so a test
// can wait for it instead of guessing how long it takes.
#define REPORT_FOR_TESTS(line) test_hooks::report(line)
#else
#define REPORT_FOR_TESTS(line) ((void)0)
#endif

namespace quorvel {
namespace {

template <typename T>
struct GObjectDeleter {
    void operator()(T* object) const {
        if (object != nullptr) {
            g_object_unref(object);
        }
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

void serveRequest(WebKitURISchemeRequest* request, gpointer data) {
    const auto* documents = static_cast<const DocumentStore*>(data);
    AppResponse answer = answerAppRequest(*documents, webkit_uri_scheme_request_get_uri(request));
    if (answer.status != 200) {
        GError* failure =
            g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, answer.body.c_str());
        webkit_uri_scheme_request_finish_error(request, failure);
        g_error_free(failure);
        return;
    }
    const gsize size = answer.body.size();
    GBytes* bytes = g_bytes_new(answer.body.data(), size);
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_content_type(response.get(),
                                                std::string(answer.mediaType).c_str());
    webkit_uri_scheme_response_set_status(response.get(), answer.status,
                                          std::string(answer.reason).c_str());
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

NavigationKind navigationKindOf(WebKitNavigationAction* action) {
    switch (webkit_navigation_action_get_navigation_type(action)) {
        case WEBKIT_NAVIGATION_TYPE_RELOAD:
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
            return NavigationKind::Reload;
        case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
            return NavigationKind::BackForward;
        default:
            return NavigationKind::Load;
    }
}

std::string uriOf(WebKitURIRequest* request) {
    const char* uri = webkit_uri_request_get_uri(request);
    return uri != nullptr ? uri : "";
}

WebKitNavigationAction* navigationActionOf(WebKitPolicyDecision* decision) {
    return webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
}

// New windows are never opened; navigations follow allowsNavigation. WebKitGTK
// 2.50 binds no key of its own to a reload or a step through history (F5,
// Ctrl+R, Backspace, Alt+Left, the browser keys: all reach the page and
// nothing else); refusing those navigation kinds here covers whatever else
// might start one.
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        REPORT_FOR_TESTS("new-window refused " +
                         uriOf(webkit_navigation_action_get_request(navigationActionOf(decision))));
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        WebKitNavigationAction* action = navigationActionOf(decision);
        const std::string uri = uriOf(webkit_navigation_action_get_request(action));
        const bool allowed = allowsNavigation(uri, navigationKindOf(action));
        REPORT_FOR_TESTS(std::string("navigation ") + (allowed ? "allowed " : "refused ") + uri);
        if (!allowed) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;
}

MenuItem menuItemOf(WebKitContextMenuItem* item) {
    if (webkit_context_menu_item_is_separator(item)) {
        return MenuItem::Separator;
    }
    switch (webkit_context_menu_item_get_stock_action(item)) {
        case WEBKIT_CONTEXT_MENU_ACTION_CUT:
            return MenuItem::Cut;
        case WEBKIT_CONTEXT_MENU_ACTION_COPY:
            return MenuItem::Copy;
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
            return MenuItem::Paste;
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
            return MenuItem::PasteAsPlainText;
        case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
            return MenuItem::Delete;
        case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
            return MenuItem::SelectAll;
        default:
            return MenuItem::Other;
    }
}

std::vector<WebKitContextMenuItem*> entriesOf(WebKitContextMenu* menu) {
    std::vector<WebKitContextMenuItem*> entries;
    for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
        entries.push_back(static_cast<WebKitContextMenuItem*>(node->data));
    }
    return entries;
}

#ifdef QUORVEL_TEST_HOOKS
// What the menu holds now, as the test build reports it: "none" when no menu
// is shown, else the entries' names.
std::string menuReport(WebKitContextMenu* menu, bool shown) {
    std::string names;
    for (WebKitContextMenuItem* entry : entriesOf(menu)) {
        names += " " + std::string(menuItemName(menuItemOf(entry)));
    }
    return shown && !names.empty() ? names : " none";
}
#endif

// Returning TRUE shows no menu at all.
gboolean trimContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                         WebKitHitTestResult* hit, gpointer) {
    const std::vector<WebKitContextMenuItem*> entries = entriesOf(menu);
    std::vector<MenuItem> items;
    for (WebKitContextMenuItem* entry : entries) {
        items.push_back(menuItemOf(entry));
    }
    const std::vector<std::size_t> kept =
        keptContextMenuItems(webkit_hit_test_result_context_is_editable(hit), items);
    std::size_t next = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (next < kept.size() && kept[next] == i) {
            ++next;
        } else {
            webkit_context_menu_remove(menu, entries[i]);
        }
    }
    const bool shown = !kept.empty();
    REPORT_FOR_TESTS("context-menu offered " + std::to_string(entries.size()) + " shows" +
                     menuReport(menu, shown));
    return shown ? FALSE : TRUE;
}

// Every download is cancelled before it has a destination, so nothing is
// written: the program keeps no files of its own.
void refuseDownload(WebKitWebContext*, WebKitDownload* download, gpointer) {
    webkit_download_cancel(download);
    REPORT_FOR_TESTS("download refused " + uriOf(webkit_download_get_request(download)));
}

// The window's page and what brings it back after its process died.
struct PageHost {
    GtkStack* stack;
    WebKitWebView* view;
    std::string url;
    PageRecovery recovery;
};

void showStoppedMessage(PageHost* page) {
    GtkWidget* label = gtk_label_new(std::string(kPageStoppedMessage).c_str());
    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_widget_show(label);
    gtk_stack_add_named(page->stack, label, "stopped");
    gtk_stack_set_visible_child(page->stack, label);
}

void onPageProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    // Only the shell itself could end the process on purpose, and it never does.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
        return;
    }
    auto* page = static_cast<PageHost*>(data);
    switch (page->recovery.onPageProcessEnded(PageRecovery::Clock::now())) {
        case PageRecovery::Step::LoadAgain:
            REPORT_FOR_TESTS("page-process ended: loading the page again");
            webkit_web_view_load_uri(page->view, page->url.c_str());
            break;
        case PageRecovery::Step::ShowMessage:
            REPORT_FOR_TESTS("page-process ended: showing the message");
            showStoppedMessage(page);
            break;
    }
}

GtkWidget* refuseNewWindow(WebKitWebView*, [[maybe_unused]] WebKitNavigationAction* action,
                           gpointer) {
    REPORT_FOR_TESTS("new-window refused " + uriOf(webkit_navigation_action_get_request(action)));
    return nullptr;
}

std::vector<GdkPixbuf*> loadIcons() {
    std::vector<GdkPixbuf*> icons;
    for (const packed::Blob& blob : packed::icons) {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
        if (loader == nullptr) {
            continue;
        }
        if (gdk_pixbuf_loader_write(loader, blob.data, blob.size, nullptr) &&
            gdk_pixbuf_loader_close(loader, nullptr)) {
            if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
                icons.push_back(GDK_PIXBUF(g_object_ref(pixbuf)));
            }
        } else {
            gdk_pixbuf_loader_close(loader, nullptr);
        }
        g_object_unref(loader);
    }
    return icons;
}

void setWindowIcons(GtkWindow* window) {
    std::vector<GdkPixbuf*> icons = loadIcons();
    GList* list = nullptr;
    for (GdkPixbuf* icon : icons) {
        list = g_list_append(list, icon);
    }
    gtk_window_set_icon_list(window, list);
    g_list_free_full(list, g_object_unref);
}

// The names of the machine's DRM device nodes; none where /dev/dri is missing.
std::vector<std::string> driNodeNames() {
    std::vector<std::string> names;
    if (GDir* dir = g_dir_open("/dev/dri", 0, nullptr)) {
        while (const gchar* name = g_dir_read_name(dir)) {
            names.emplace_back(name);
        }
        g_dir_close(dir);
    }
    return names;
}

class GtkShell final : public Shell {
  public:
    std::optional<std::string> run(const AppConfig& config) override {
        // Before the toolkit and the engine start, while this is the one thread:
        // the engine's processes read it once, from the environment they inherit.
        const std::vector<std::string> driNodes = driNodeNames();
        if (choosesProcessorPainting(driNodes, g_getenv(kProcessorPaintingVariable) != nullptr)) {
            g_setenv(kProcessorPaintingVariable, "1", FALSE);
        }
        if (choosesNoCompositing(driNodes, g_getenv(kNoCompositingVariable) != nullptr)) {
            g_setenv(kNoCompositingVariable, "1", FALSE);
        }
        g_set_prgname(config.identity.appId.c_str());
        g_set_application_name(config.identity.productName.c_str());
        if (!gtk_init_check(nullptr, nullptr)) {
            return "cannot open a display";
        }
        if (config.windows.size() != 1) {
            return "exactly one window is supported";
        }
        const WindowConfig& windowConfig = config.windows.front();

        // Stored values live under the application's own XDG folders, so they
        // survive a renamed executable.
        gchar* dataDir =
            g_build_filename(g_get_user_data_dir(), config.identity.appId.c_str(), nullptr);
        gchar* cacheDir =
            g_build_filename(g_get_user_cache_dir(), config.identity.appId.c_str(), nullptr);
        GObjectPtr<WebKitWebsiteDataManager> dataManager(webkit_website_data_manager_new(
            "base-data-directory", dataDir, "base-cache-directory", cacheDir, nullptr));
        g_free(dataDir);
        g_free(cacheDir);
        GObjectPtr<WebKitWebContext> context(
            webkit_web_context_new_with_website_data_manager(dataManager.get()));
        // A small memory cache, no disk cache: enough for the preloaded engine
        // documents to be used when the parser reaches them instead of being
        // requested a second time.
        webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
        webkit_web_context_register_uri_scheme(context.get(), kAppScheme, serveRequest,
                                               const_cast<DocumentStore*>(config.documents.get()),
                                               nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
        webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
        g_signal_connect(context.get(), "download-started", G_CALLBACK(refuseDownload), nullptr);

        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(window), windowConfig.title.c_str());
        gtk_window_set_role(GTK_WINDOW(window), windowConfig.label.c_str());
        gtk_window_set_default_size(GTK_WINDOW(window), windowConfig.width, windowConfig.height);
        GdkGeometry limits{};
        limits.min_width = windowConfig.minWidth;
        limits.min_height = windowConfig.minHeight;
        gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
        setWindowIcons(GTK_WINDOW(window));

        GtkWidget* view = webkit_web_view_new_with_context(context.get());
        WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
        webkit_settings_set_enable_developer_extras(settings, FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), nullptr);
        g_signal_connect(view, "create", G_CALLBACK(refuseNewWindow), nullptr);
        g_signal_connect(view, "context-menu", G_CALLBACK(trimContextMenu), nullptr);
        // The stack holds the page and, should it stop for good, the message
        // shown in its place.
        GtkWidget* stack = gtk_stack_new();
        gtk_container_add(GTK_CONTAINER(stack), view);
        gtk_container_add(GTK_CONTAINER(window), stack);
        PageHost page{GTK_STACK(stack), WEBKIT_WEB_VIEW(view), windowConfig.url, {}};
        g_signal_connect(view, "web-process-terminated", G_CALLBACK(onPageProcessEnded), &page);
        g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

#ifdef QUORVEL_TEST_HOOKS
        test_hooks::attach(GTK_WINDOW(window), WEBKIT_WEB_VIEW(view));
#endif
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), windowConfig.url.c_str());
        gtk_widget_show_all(window);
        gtk_main();
        return std::nullopt;
    }
};

}  // namespace

std::unique_ptr<Shell> createPlatformShell() {
    return std::make_unique<GtkShell>();
}

}  // namespace quorvel
