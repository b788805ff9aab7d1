// Window shell for Linux: GTK 3 with a WebKitGTK web view. Serves the packed
// documents under the app's custom-scheme origin from memory, keeps the web
// view's stored values in an XDG data folder named after the application, and
// lets the page neither leave that origin nor open windows.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "shell.h"
#include "shell_policy.h"

#ifdef QUORVEL_TEST_HOOKS
#include "test_hooks_gtk.h"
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

// Navigation stays inside the app's origin; new windows are never opened.
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(navigation);
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (uri == nullptr || !isNavigationAllowed(uri)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;
}

GtkWidget* refuseNewWindow(WebKitWebView*, WebKitNavigationAction*, gpointer) {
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

class GtkShell final : public Shell {
  public:
    std::optional<std::string> run(const AppConfig& config) override {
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
        gtk_container_add(GTK_CONTAINER(window), view);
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
