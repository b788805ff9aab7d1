// The stand-in runtime's objects and the services they share: what the tests
// configure through the environment, the queue on which the runtime, like
// the real one, answers later rather than inside the call, and what the
// scripted page watches for.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "standin.h"

namespace standin {

// Set by the test through the program's environment (QUORVEL_STANDIN_...).
struct Config {
    // VERSION: the installed runtime; "none" for no runtime.
    std::wstring version;
    // ENVIRONMENT_FAILURES "count:hresult": the first environments fail so.
    int environmentFailures = 0;
    HRESULT environmentFailure = S_OK;
    // CONTROLLER_FAILURE: every controller fails so.
    std::optional<HRESULT> controllerFailure;
    // EXIT_DELAY: ms from the last close to the browser process's exit; "never" for none.
    std::optional<UINT> exitDelayMs;
    // REFUSE: a setting or an event whose put or add fails.
    std::string refused;
    // SCRIPT: what the page does once loaded, in order.
    std::vector<std::string> script;
    // BODIES: the folder for the bodies of the answers.
    std::wstring bodies;
};
const Config& config();

// Whether the configured runtime is at least `version`, by CompareBrowserVersions.
bool runtimeAtLeast(const wchar_t* version);

// Runs `task` later on the thread that called into the runtime first (the
// program's window thread), after what is already queued.
void post(std::function<void()> task);
void after(UINT milliseconds, std::function<void()> task);

// What the script waits for.
struct Watch {
    int environments = 0;  // environment creations started
    int navigations = 0;   // Navigate calls
    int pageLoads = 0;     // pages whose documents were all requested
    int closes = 0;        // Close calls on a controller
};
Watch& watch();

class Controller;
class WebView;

class Environment final : public Object {
  public:
    explicit Environment(std::wstring folder);
    ~Environment() override;

    HRESULT createController(HWND parent,
                             ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler);
    HRESULT createResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                           ICoreWebView2WebResourceResponse** response);
    HRESULT browserVersion(LPWSTR* version);
    HRESULT addExited(ICoreWebView2BrowserProcessExitedEventHandler* handler,
                      EventRegistrationToken* token);
    HRESULT removeExited(EventRegistrationToken token);

    void controllerOpened() { ++openControllers_; }
    void controllerClosed();
    // The browser process ended without being asked.
    void browserFailed();

  private:
    void exit(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND kind);

    std::wstring folder_;
    Event<ICoreWebView2BrowserProcessExitedEventHandler> exited_;
    int openControllers_ = 0;
    bool running_ = true;
};

class Settings final : public Object {
  public:
    Settings();
    HRESULT put(const char* name, BOOL value);
    HRESULT get(const char* name, BOOL* value);

  private:
    std::map<std::string, BOOL> values_;
};

class WebView final : public Object {
  public:
    explicit WebView(Environment* environment);
    ~WebView() override;

    HRESULT settings(ICoreWebView2Settings** settings);
    HRESULT source(LPWSTR* uri);
    HRESULT navigate(LPCWSTR uri);
    HRESULT addFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);
    HRESULT addFilterWithSourceKinds(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                                     COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds);
    HRESULT removeFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);

    Event<ICoreWebView2NavigationStartingEventHandler> navigationStarting;
    Event<ICoreWebView2NavigationStartingEventHandler> frameNavigationStarting;
    Event<ICoreWebView2NewWindowRequestedEventHandler> newWindowRequested;
    Event<ICoreWebView2WebResourceRequestedEventHandler> resourceRequested;
    Event<ICoreWebView2ProcessFailedEventHandler> processFailed;
    Event<ICoreWebView2DownloadStartingEventHandler> downloadStarting;
    Event<ICoreWebView2ContextMenuRequestedEventHandler> contextMenuRequested;

    // What the page and its processes do, each logged with the shell's answer.
    // A navigation returns whether it went ahead.
    bool startNavigation(const std::wstring& uri, COREWEBVIEW2_NAVIGATION_KIND kind, bool frame);
    void load(const std::wstring& uri);
    std::string request(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);
    void openWindow(const std::wstring& uri);
    void openMenu(bool editable, const std::vector<std::wstring>& items);
    void download(const std::wstring& uri);
    void endProcess(COREWEBVIEW2_PROCESS_FAILED_KIND kind);

    bool closed() const { return closed_; }
    void close();  // with its controller: the handlers go

  private:
    struct Filter {
        std::wstring pattern;
        COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds;
    };
    bool filtered(const std::wstring& uri) const;

    Ref<Environment> environment_;
    Ref<Settings> settings_;
    std::vector<Filter> filters_;
    std::wstring source_ = L"about:blank";
    UINT64 navigationId_ = 0;
    bool closed_ = false;
};

class Controller final : public Object {
  public:
    Controller(Environment* environment, HWND parent);
    ~Controller() override;

    HRESULT visible(BOOL* value);
    HRESULT setVisible(BOOL value);
    HRESULT bounds(RECT* value);
    HRESULT setBounds(RECT value);
    HRESULT moveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason);
    HRESULT addMoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* handler,
                                  EventRegistrationToken* token);
    HRESULT removeMoveFocusRequested(EventRegistrationToken token);
    HRESULT parentWindow(HWND* value);
    HRESULT parentMoved();
    HRESULT close();
    HRESULT webView(ICoreWebView2** value);
    HRESULT background(COREWEBVIEW2_COLOR* value);
    HRESULT setBackground(COREWEBVIEW2_COLOR value);

    // Tab past the page's last control (NEXT) or Shift+Tab past its first.
    void focusLeaves(COREWEBVIEW2_MOVE_FOCUS_REASON reason);
    // The browser process ended: the runtime closes the controller itself.
    void closedByRuntime();
    HWND parent() const { return parent_; }
    WebView* webview() const { return webview_.get(); }
    Environment* environment() const { return environment_.get(); }

  private:
    HRESULT ifOpen(const char* method) const;

    Ref<Environment> environment_;
    Ref<WebView> webview_;
    HWND parent_;
    Event<ICoreWebView2MoveFocusRequestedEventHandler> moveFocusRequested_;
    BOOL visible_ = TRUE;
    RECT bounds_{};
    COREWEBVIEW2_COLOR background_{255, 255, 255, 255};
    bool closed_ = false;
};

// The controller made last, while it lives: the one the script drives.
Controller* currentController();
void setCurrentController(Controller* controller);
// The program's window, once it has asked for a controller.
HWND programWindow();

}  // namespace standin
