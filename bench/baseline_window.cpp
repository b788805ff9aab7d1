// Baseline of the start-up benchmark: the least a program can do to show a
// page in a GTK + WebKitGTK window. Loads the HTML file named on the command
// line and reports, like the host's test build, "painted <monotonic ns>" at
// the first frame drawn after the page loaded.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

bool loaded = false;
bool painted = false;

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    static const char* const kNames[] = {"started", "redirected", "committed", "finished"};
    std::printf("load %s %lld\n", kNames[event],
                static_cast<long long>(g_get_monotonic_time()) * 1000);
    std::fflush(stdout);
    if (event == WEBKIT_LOAD_FINISHED) {
        loaded = true;
    }
}

gboolean onDraw(GtkWidget*, cairo_t*, gpointer) {
    if (loaded && !painted) {
        painted = true;
        std::printf("painted %lld\n", static_cast<long long>(g_get_monotonic_time()) * 1000);
        std::fflush(stdout);
    }
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: baseline-window PAGE.html\n");
        return 2;
    }
    gchar* html = nullptr;
    if (!g_file_get_contents(argv[1], &html, nullptr, nullptr)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1180, 820);
    GtkWidget* view = webkit_web_view_new();
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
    g_signal_connect_after(view, "draw", G_CALLBACK(onDraw), nullptr);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), html, "about:blank");
    g_free(html);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
