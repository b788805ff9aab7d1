// The stand-in runtime's objects: environment, controller, web view, settings
// and the arguments of the events it raises.
#include <cstdio>

#include "runtime.h"

namespace standin {
namespace {

const char* navigationKindName(COREWEBVIEW2_NAVIGATION_KIND kind) {
    switch (kind) {
        case COREWEBVIEW2_NAVIGATION_KIND_RELOAD:
            return "reload";
        case COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD:
            return "back-or-forward";
        default:
            return "new-document";
    }
}

const char* focusReasonName(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
    switch (reason) {
        case COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT:
            return "next";
        case COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS:
            return "previous";
        default:
            return "programmatic";
    }
}

std::string rectJson(const RECT& rect) {
    return "[" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom) + "]";
}

std::string colourText(COLORREF colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    return text;
}

// '*' stands for any run of characters, as in the runtime's filters.
bool matches(std::wstring_view pattern, std::wstring_view text) {
    if (pattern.empty()) {
        return text.empty();
    }
    if (pattern.front() == L'*') {
        for (std::size_t skip = 0; skip <= text.size(); ++skip) {
            if (matches(pattern.substr(1), text.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    return !text.empty() && pattern.front() == text.front() &&
           matches(pattern.substr(1), text.substr(1));
}

std::string readAll(IStream* stream) {
    std::string bytes;
    if (stream == nullptr) {
        return bytes;
    }
    char chunk[8192];
    ULONG read = 0;
    while (SUCCEEDED(IStream_Read(stream, chunk, sizeof chunk, &read)) && read > 0) {
        bytes.append(chunk, read);
    }
    return bytes;
}

// The window the shell hands the runtime, as the user would see it.
void logWindow(HWND parent) {
    const HWND root = GetAncestor(parent, GA_ROOT);
    RECT window{};
    RECT client{};
    GetWindowRect(root, &window);
    GetClientRect(parent, &client);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(root, MONITOR_DEFAULTTONEAREST), &monitor);
    wchar_t title[256] = L"";
    GetWindowTextW(root, title, 256);
    std::string background = "none";
    LOGBRUSH brush{};
    if (const auto handle = reinterpret_cast<HBRUSH>(GetClassLongPtrW(root, GCLP_HBRBACKGROUND));
        handle != nullptr) {
        background =
            reinterpret_cast<ULONG_PTR>(handle) <= COLOR_MENUBAR + 1 ? "system"
            : GetObjectW(handle, sizeof brush, &brush) == sizeof brush && brush.lbStyle == BS_SOLID
                ? colourText(brush.lbColor)
                : "other";
    }
    log("window")
        .with("title", title)
        .with("visible", IsWindowVisible(root) != FALSE)
        .withRaw("rect", rectJson(window))
        .withRaw("client", rectJson(client))
        .withRaw("workArea", rectJson(monitor.rcWork))
        .with("dpi", GetDpiForWindow(root))
        .with("classBackground", background);
}

// ---- event arguments --------------------------------------------------------

class NavigationArgs final : public Object {
  public:
    NavigationArgs(std::wstring uri, COREWEBVIEW2_NAVIGATION_KIND kind, UINT64 id)
        : Object("navigation-args", vtable(),
                 {&IID_ICoreWebView2NavigationStartingEventArgs,
                  &IID_ICoreWebView2NavigationStartingEventArgs2,
                  &IID_ICoreWebView2NavigationStartingEventArgs3}),
          uri_(std::move(uri)),
          kind_(kind),
          id_(id) {}
    HRESULT uri(LPWSTR* value) { return copyForCaller(uri_, value); }
    HRESULT userInitiated(BOOL* value) { return put(FALSE, value); }
    HRESULT redirected(BOOL* value) { return put(FALSE, value); }
    HRESULT cancel(BOOL* value) { return put(cancel_, value); }
    HRESULT setCancel(BOOL value) {
        cancel_ = value;
        return S_OK;
    }
    HRESULT navigationId(UINT64* value) { return put(id_, value); }
    HRESULT kind(COREWEBVIEW2_NAVIGATION_KIND* value) { return put(kind_, value); }
    bool cancelled() const { return cancel_ != FALSE; }

  private:
    template <typename T>
    static HRESULT put(T value, T* out) {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = value;
        return S_OK;
    }
    static const void* vtable() {
        static const ICoreWebView2NavigationStartingEventArgs3Vtbl table = [] {
            auto t = vtableBase<ICoreWebView2NavigationStartingEventArgs3Vtbl>();
            STANDIN_BIND(t, NavigationArgs, get_Uri, uri);
            STANDIN_BIND(t, NavigationArgs, get_IsUserInitiated, userInitiated);
            STANDIN_BIND(t, NavigationArgs, get_IsRedirected, redirected);
            STANDIN_BIND(t, NavigationArgs, get_Cancel, cancel);
            STANDIN_BIND(t, NavigationArgs, put_Cancel, setCancel);
            STANDIN_BIND(t, NavigationArgs, get_NavigationId, navigationId);
            STANDIN_BIND(t, NavigationArgs, get_NavigationKind, kind);
            return t;
        }();
        return &table;
    }
    std::wstring uri_;
    COREWEBVIEW2_NAVIGATION_KIND kind_;
    UINT64 id_;
    BOOL cancel_ = FALSE;
};

class Request final : public Object {
  public:
    explicit Request(std::wstring uri)
        : Object("request", vtable(), {&IID_ICoreWebView2WebResourceRequest}),
          uri_(std::move(uri)) {}
    HRESULT uri(LPWSTR* value) { return copyForCaller(uri_, value); }
    HRESULT method(LPWSTR* value) { return copyForCaller(L"GET", value); }

  private:
    static const void* vtable() {
        static const ICoreWebView2WebResourceRequestVtbl table = [] {
            auto t = vtableBase<ICoreWebView2WebResourceRequestVtbl>();
            STANDIN_BIND(t, Request, get_Uri, uri);
            STANDIN_BIND(t, Request, get_Method, method);
            return t;
        }();
        return &table;
    }
    std::wstring uri_;
};

class Response final : public Object {
  public:
    Response(IStream* content, int status, std::wstring reason, std::wstring headers)
        : Object("response", vtable(), {&IID_ICoreWebView2WebResourceResponse}),
          content_(content),
          status_(status),
          reason_(std::move(reason)),
          headers_(std::move(headers)) {
        if (content_ != nullptr) {
            IStream_AddRef(content_);
        }
    }
    ~Response() override {
        if (content_ != nullptr) {
            IStream_Release(content_);
        }
    }
    HRESULT status(int* value) {
        *value = status_;
        return S_OK;
    }
    HRESULT reason(LPWSTR* value) { return copyForCaller(reason_, value); }

    IStream* content() const { return content_; }
    int statusCode() const { return status_; }
    const std::wstring& reasonPhrase() const { return reason_; }
    const std::wstring& headers() const { return headers_; }

  private:
    static const void* vtable() {
        static const ICoreWebView2WebResourceResponseVtbl table = [] {
            auto t = vtableBase<ICoreWebView2WebResourceResponseVtbl>();
            STANDIN_BIND(t, Response, get_StatusCode, status);
            STANDIN_BIND(t, Response, get_ReasonPhrase, reason);
            return t;
        }();
        return &table;
    }
    IStream* content_;
    int status_;
    std::wstring reason_;
    std::wstring headers_;
};

class ResourceArgs final : public Object {
  public:
    ResourceArgs(Request* request, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
        : Object("request-args", vtable(),
                 {&IID_ICoreWebView2WebResourceRequestedEventArgs,
                  &IID_ICoreWebView2WebResourceRequestedEventArgs2}),
          request_(request),
          context_(context) {}
    ~ResourceArgs() override {
        if (response_ != nullptr) {
            ICoreWebView2WebResourceResponse_Release(response_);
        }
    }
    HRESULT request(ICoreWebView2WebResourceRequest** value) {
        return giveOut(request_.get(), value);
    }
    HRESULT response(ICoreWebView2WebResourceResponse** value) {
        if (value == nullptr) {
            return E_POINTER;
        }
        *value = response_;
        if (response_ != nullptr) {
            ICoreWebView2WebResourceResponse_AddRef(response_);
        }
        return S_OK;
    }
    HRESULT setResponse(ICoreWebView2WebResourceResponse* value) {
        if (value != nullptr) {
            ICoreWebView2WebResourceResponse_AddRef(value);
        }
        if (response_ != nullptr) {
            ICoreWebView2WebResourceResponse_Release(response_);
        }
        response_ = value;
        return S_OK;
    }
    HRESULT context(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) {
        *value = context_;
        return S_OK;
    }
    HRESULT sourceKind(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS* value) {
        *value = COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT;
        return S_OK;
    }
    // The answer, when it is one of this runtime's responses.
    Response* answer() const { return response_ != nullptr ? self<Response>(response_) : nullptr; }

  private:
    static const void* vtable() {
        static const ICoreWebView2WebResourceRequestedEventArgs2Vtbl table = [] {
            auto t = vtableBase<ICoreWebView2WebResourceRequestedEventArgs2Vtbl>();
            STANDIN_BIND(t, ResourceArgs, get_Request, request);
            STANDIN_BIND(t, ResourceArgs, get_Response, response);
            STANDIN_BIND(t, ResourceArgs, put_Response, setResponse);
            STANDIN_BIND(t, ResourceArgs, get_ResourceContext, context);
            STANDIN_BIND(t, ResourceArgs, get_RequestedSourceKind, sourceKind);
            return t;
        }();
        return &table;
    }
    Ref<Request> request_;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
    ICoreWebView2WebResourceResponse* response_ = nullptr;
};

class NewWindowArgs final : public Object {
  public:
    explicit NewWindowArgs(std::wstring uri)
        : Object("new-window-args", vtable(), {&IID_ICoreWebView2NewWindowRequestedEventArgs}),
          uri_(std::move(uri)) {}
    ~NewWindowArgs() override {
        if (window_ != nullptr) {
            ICoreWebView2_Release(window_);
        }
    }
    HRESULT uri(LPWSTR* value) { return copyForCaller(uri_, value); }
    HRESULT handled(BOOL* value) {
        *value = handled_;
        return S_OK;
    }
    HRESULT setHandled(BOOL value) {
        handled_ = value;
        return S_OK;
    }
    HRESULT setWindow(ICoreWebView2* value) {
        if (value != nullptr) {
            ICoreWebView2_AddRef(value);
        }
        window_ = value;
        return S_OK;
    }
    HRESULT userInitiated(BOOL* value) {
        *value = TRUE;
        return S_OK;
    }
    bool wasHandled() const { return handled_ != FALSE; }
    bool windowGiven() const { return window_ != nullptr; }

  private:
    static const void* vtable() {
        static const ICoreWebView2NewWindowRequestedEventArgsVtbl table = [] {
            auto t = vtableBase<ICoreWebView2NewWindowRequestedEventArgsVtbl>();
            STANDIN_BIND(t, NewWindowArgs, get_Uri, uri);
            STANDIN_BIND(t, NewWindowArgs, get_Handled, handled);
            STANDIN_BIND(t, NewWindowArgs, put_Handled, setHandled);
            STANDIN_BIND(t, NewWindowArgs, put_NewWindow, setWindow);
            STANDIN_BIND(t, NewWindowArgs, get_IsUserInitiated, userInitiated);
            return t;
        }();
        return &table;
    }
    std::wstring uri_;
    BOOL handled_ = FALSE;
    ICoreWebView2* window_ = nullptr;
};

class DownloadArgs final : public Object {
  public:
    DownloadArgs()
        : Object("download-args", vtable(), {&IID_ICoreWebView2DownloadStartingEventArgs}) {}
    HRESULT cancel(BOOL* value) {
        *value = cancel_;
        return S_OK;
    }
    HRESULT setCancel(BOOL value) {
        cancel_ = value;
        return S_OK;
    }
    HRESULT handled(BOOL* value) {
        *value = handled_;
        return S_OK;
    }
    HRESULT setHandled(BOOL value) {
        handled_ = value;
        return S_OK;
    }
    bool cancelled() const { return cancel_ != FALSE; }

  private:
    static const void* vtable() {
        static const ICoreWebView2DownloadStartingEventArgsVtbl table = [] {
            auto t = vtableBase<ICoreWebView2DownloadStartingEventArgsVtbl>();
            STANDIN_BIND(t, DownloadArgs, get_Cancel, cancel);
            STANDIN_BIND(t, DownloadArgs, put_Cancel, setCancel);
            STANDIN_BIND(t, DownloadArgs, get_Handled, handled);
            STANDIN_BIND(t, DownloadArgs, put_Handled, setHandled);
            return t;
        }();
        return &table;
    }
    BOOL cancel_ = FALSE;
    BOOL handled_ = FALSE;
};

class MenuItem final : public Object {
  public:
    explicit MenuItem(std::wstring name)
        : Object("menu-item", vtable(), {&IID_ICoreWebView2ContextMenuItem}),
          name_(std::move(name)) {}
    HRESULT name(LPWSTR* value) { return copyForCaller(separator() ? L"separator" : name_, value); }
    HRESULT label(LPWSTR* value) { return copyForCaller(name_, value); }
    HRESULT kind(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND* value) {
        *value = separator() ? COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR
                             : COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND;
        return S_OK;
    }
    // "-" is a separator.
    bool separator() const { return name_ == L"-"; }
    const std::wstring& text() const { return name_; }

  private:
    static const void* vtable() {
        static const ICoreWebView2ContextMenuItemVtbl table = [] {
            auto t = vtableBase<ICoreWebView2ContextMenuItemVtbl>();
            STANDIN_BIND(t, MenuItem, get_Name, name);
            STANDIN_BIND(t, MenuItem, get_Label, label);
            STANDIN_BIND(t, MenuItem, get_Kind, kind);
            return t;
        }();
        return &table;
    }
    std::wstring name_;
};

class MenuItems final : public Object {
  public:
    explicit MenuItems(const std::vector<std::wstring>& names)
        : Object("menu-items", vtable(), {&IID_ICoreWebView2ContextMenuItemCollection}) {
        for (const std::wstring& name : names) {
            items_.push_back(Ref<MenuItem>::adopt(new MenuItem(name)));
        }
    }
    HRESULT count(UINT32* value) {
        *value = static_cast<UINT32>(items_.size());
        return S_OK;
    }
    HRESULT at(UINT32 index, ICoreWebView2ContextMenuItem** value) {
        if (index >= items_.size()) {
            return E_INVALIDARG;
        }
        return giveOut(items_[index].get(), value);
    }
    HRESULT removeAt(UINT32 index) {
        if (index >= items_.size()) {
            return E_INVALIDARG;
        }
        items_.erase(items_.begin() + index);
        return S_OK;
    }
    std::string namesJson() const {
        std::string json = "[";
        for (const Ref<MenuItem>& item : items_) {
            json += (json.size() > 1 ? "," : "") + jsonString(utf8(item->text()));
        }
        return json + "]";
    }

  private:
    static const void* vtable() {
        static const ICoreWebView2ContextMenuItemCollectionVtbl table = [] {
            auto t = vtableBase<ICoreWebView2ContextMenuItemCollectionVtbl>();
            STANDIN_BIND(t, MenuItems, get_Count, count);
            STANDIN_BIND(t, MenuItems, GetValueAtIndex, at);
            STANDIN_BIND(t, MenuItems, RemoveValueAtIndex, removeAt);
            return t;
        }();
        return &table;
    }
    std::vector<Ref<MenuItem>> items_;
};

class MenuTarget final : public Object {
  public:
    explicit MenuTarget(bool editable)
        : Object("menu-target", vtable(), {&IID_ICoreWebView2ContextMenuTarget}),
          editable_(editable) {}
    HRESULT editable(BOOL* value) {
        *value = editable_ ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT kind(COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND* value) {
        *value = COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND_PAGE;
        return S_OK;
    }

  private:
    static const void* vtable() {
        static const ICoreWebView2ContextMenuTargetVtbl table = [] {
            auto t = vtableBase<ICoreWebView2ContextMenuTargetVtbl>();
            STANDIN_BIND(t, MenuTarget, get_IsEditable, editable);
            STANDIN_BIND(t, MenuTarget, get_Kind, kind);
            return t;
        }();
        return &table;
    }
    bool editable_;
};

class MenuArgs final : public Object {
  public:
    MenuArgs(bool editable, const std::vector<std::wstring>& items)
        : Object("menu-args", vtable(), {&IID_ICoreWebView2ContextMenuRequestedEventArgs}),
          target_(Ref<MenuTarget>::adopt(new MenuTarget(editable))),
          items_(Ref<MenuItems>::adopt(new MenuItems(items))) {}
    HRESULT items(ICoreWebView2ContextMenuItemCollection** value) {
        return giveOut(items_.get(), value);
    }
    HRESULT target(ICoreWebView2ContextMenuTarget** value) { return giveOut(target_.get(), value); }
    HRESULT handled(BOOL* value) {
        *value = handled_;
        return S_OK;
    }
    HRESULT setHandled(BOOL value) {
        handled_ = value;
        return S_OK;
    }
    bool wasHandled() const { return handled_ != FALSE; }
    std::string itemsJson() const { return items_->namesJson(); }

  private:
    static const void* vtable() {
        static const ICoreWebView2ContextMenuRequestedEventArgsVtbl table = [] {
            auto t = vtableBase<ICoreWebView2ContextMenuRequestedEventArgsVtbl>();
            STANDIN_BIND(t, MenuArgs, get_MenuItems, items);
            STANDIN_BIND(t, MenuArgs, get_ContextMenuTarget, target);
            STANDIN_BIND(t, MenuArgs, get_Handled, handled);
            STANDIN_BIND(t, MenuArgs, put_Handled, setHandled);
            return t;
        }();
        return &table;
    }
    Ref<MenuTarget> target_;
    Ref<MenuItems> items_;
    BOOL handled_ = FALSE;
};

class ProcessFailedArgs final : public Object {
  public:
    explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind)
        : Object("process-failed-args", vtable(),
                 {&IID_ICoreWebView2ProcessFailedEventArgs,
                  &IID_ICoreWebView2ProcessFailedEventArgs2}),
          kind_(kind) {}
    HRESULT kind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) {
        *value = kind_;
        return S_OK;
    }
    HRESULT reason(COREWEBVIEW2_PROCESS_FAILED_REASON* value) {
        *value = COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED;
        return S_OK;
    }
    HRESULT exitCode(int* value) {
        *value = -1073741819;  // an access violation
        return S_OK;
    }

  private:
    static const void* vtable() {
        static const ICoreWebView2ProcessFailedEventArgs2Vtbl table = [] {
            auto t = vtableBase<ICoreWebView2ProcessFailedEventArgs2Vtbl>();
            STANDIN_BIND(t, ProcessFailedArgs, get_ProcessFailedKind, kind);
            STANDIN_BIND(t, ProcessFailedArgs, get_Reason, reason);
            STANDIN_BIND(t, ProcessFailedArgs, get_ExitCode, exitCode);
            return t;
        }();
        return &table;
    }
    COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

class MoveFocusArgs final : public Object {
  public:
    explicit MoveFocusArgs(COREWEBVIEW2_MOVE_FOCUS_REASON reason)
        : Object("move-focus-args", vtable(), {&IID_ICoreWebView2MoveFocusRequestedEventArgs}),
          reason_(reason) {}
    HRESULT reason(COREWEBVIEW2_MOVE_FOCUS_REASON* value) {
        *value = reason_;
        return S_OK;
    }
    HRESULT handled(BOOL* value) {
        *value = handled_;
        return S_OK;
    }
    HRESULT setHandled(BOOL value) {
        handled_ = value;
        return S_OK;
    }
    bool wasHandled() const { return handled_ != FALSE; }

  private:
    static const void* vtable() {
        static const ICoreWebView2MoveFocusRequestedEventArgsVtbl table = [] {
            auto t = vtableBase<ICoreWebView2MoveFocusRequestedEventArgsVtbl>();
            STANDIN_BIND(t, MoveFocusArgs, get_Reason, reason);
            STANDIN_BIND(t, MoveFocusArgs, get_Handled, handled);
            STANDIN_BIND(t, MoveFocusArgs, put_Handled, setHandled);
            return t;
        }();
        return &table;
    }
    COREWEBVIEW2_MOVE_FOCUS_REASON reason_;
    BOOL handled_ = FALSE;
};

class ExitedArgs final : public Object {
  public:
    explicit ExitedArgs(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND kind)
        : Object("browser-exited-args", vtable(),
                 {&IID_ICoreWebView2BrowserProcessExitedEventArgs}),
          kind_(kind) {}
    HRESULT kind(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND* value) {
        *value = kind_;
        return S_OK;
    }
    HRESULT processId(UINT32* value) {
        *value = 4242;
        return S_OK;
    }

  private:
    static const void* vtable() {
        static const ICoreWebView2BrowserProcessExitedEventArgsVtbl table = [] {
            auto t = vtableBase<ICoreWebView2BrowserProcessExitedEventArgsVtbl>();
            STANDIN_BIND(t, ExitedArgs, get_BrowserProcessExitKind, kind);
            STANDIN_BIND(t, ExitedArgs, get_BrowserProcessId, processId);
            return t;
        }();
        return &table;
    }
    COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND kind_;
};

// Lets the caller's handler go once the call has been made: the runtime
// answers on the queue, as the real one answers later than the call.
template <typename Handler>
void keep(Handler* handler) {
    handler->lpVtbl->AddRef(handler);
}
template <typename Handler>
void letGo(Handler* handler) {
    handler->lpVtbl->Release(handler);
}

Controller* current = nullptr;
HWND window = nullptr;

}  // namespace

Controller* currentController() {
    return current;
}

void setCurrentController(Controller* controller) {
    current = controller;
    if (controller != nullptr) {
        window = GetAncestor(controller->parent(), GA_ROOT);
    }
}

HWND programWindow() {
    return window;
}

// ---- environment ----------------------------------------------------------------

namespace {
const void* environmentVtable() {
    static const ICoreWebView2Environment5Vtbl table = [] {
        auto t = vtableBase<ICoreWebView2Environment5Vtbl>();
        STANDIN_BIND(t, Environment, CreateCoreWebView2Controller, createController);
        STANDIN_BIND(t, Environment, CreateWebResourceResponse, createResponse);
        STANDIN_BIND(t, Environment, get_BrowserVersionString, browserVersion);
        STANDIN_BIND(t, Environment, add_BrowserProcessExited, addExited);
        STANDIN_BIND(t, Environment, remove_BrowserProcessExited, removeExited);
        return t;
    }();
    return &table;
}
}  // namespace

Environment::Environment(std::wstring folder)
    : Object("environment", environmentVtable(),
             {&IID_ICoreWebView2Environment, &IID_ICoreWebView2Environment2,
              &IID_ICoreWebView2Environment3, &IID_ICoreWebView2Environment4,
              &IID_ICoreWebView2Environment5}),
      folder_(std::move(folder)) {}

Environment::~Environment() = default;

HRESULT Environment::createController(
    HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    if (handler == nullptr) {
        return E_POINTER;
    }
    logWindow(parent);
    log("controller-create").with("running", running_);
    if (!running_) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    keep(handler);
    Ref<Environment> environment(this);
    post([environment, parent, handler] {
        if (const std::optional<HRESULT> failure = config().controllerFailure) {
            log("controller-created").withHresult("result", *failure);
            handler->lpVtbl->Invoke(handler, *failure, nullptr);
        } else {
            auto* controller = new Controller(environment.get(), parent);
            log("controller-created").withHresult("result", S_OK);
            handler->lpVtbl->Invoke(handler, S_OK, controller->as<ICoreWebView2Controller>());
            controller->release();
        }
        letGo(handler);
    });
    return S_OK;
}

HRESULT Environment::createResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                    ICoreWebView2WebResourceResponse** response) {
    if (response == nullptr) {
        return E_POINTER;
    }
    auto* made = new Response(content, status, reason != nullptr ? reason : L"",
                              headers != nullptr ? headers : L"");
    *response = made->as<ICoreWebView2WebResourceResponse>();
    return S_OK;
}

HRESULT Environment::browserVersion(LPWSTR* version) {
    return copyForCaller(config().version, version);
}

HRESULT Environment::addExited(ICoreWebView2BrowserProcessExitedEventHandler* handler,
                               EventRegistrationToken* token) {
    log("add-handler").with("name", "BrowserProcessExited");
    return exited_.add(handler, token);
}

HRESULT Environment::removeExited(EventRegistrationToken token) {
    log("remove-handler").with("name", "BrowserProcessExited");
    return exited_.remove(token);
}

void Environment::controllerClosed() {
    if (--openControllers_ > 0 || !running_) {
        return;
    }
    // The last web view is closed: the browser process finishes its writes
    // and ends, unless the test keeps it running.
    if (const std::optional<UINT> delay = config().exitDelayMs) {
        Ref<Environment> environment(this);
        after(*delay,
              [environment] { environment->exit(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_NORMAL); });
    }
}

void Environment::browserFailed() {
    exit(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_FAILED);
}

void Environment::exit(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND kind) {
    if (!running_ && kind == COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_NORMAL) {
        return;
    }
    running_ = false;
    log("browser-process-exited")
        .with("kind", kind == COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_NORMAL ? "normal" : "failed")
        .with("handlers", static_cast<unsigned>(exited_.size()));
    auto* args = new ExitedArgs(kind);
    exited_.raise(as<ICoreWebView2Environment>(),
                  args->as<ICoreWebView2BrowserProcessExitedEventArgs>());
    args->release();
}

// ---- settings --------------------------------------------------------------------

namespace {
#define STANDIN_SETTING(table, Name)                    \
    (table).put_##Name = [](auto* face, BOOL value) {   \
        return self<Settings>(face)->put(#Name, value); \
    };                                                  \
    (table).get_##Name = [](auto* face, BOOL* value) {  \
        return self<Settings>(face)->get(#Name, value); \
    }

const void* settingsVtable() {
    static const ICoreWebView2Settings6Vtbl table = [] {
        auto t = vtableBase<ICoreWebView2Settings6Vtbl>();
        STANDIN_SETTING(t, IsScriptEnabled);
        STANDIN_SETTING(t, IsWebMessageEnabled);
        STANDIN_SETTING(t, AreDefaultScriptDialogsEnabled);
        STANDIN_SETTING(t, IsStatusBarEnabled);
        STANDIN_SETTING(t, AreDevToolsEnabled);
        STANDIN_SETTING(t, AreDefaultContextMenusEnabled);
        STANDIN_SETTING(t, AreHostObjectsAllowed);
        STANDIN_SETTING(t, IsZoomControlEnabled);
        STANDIN_SETTING(t, IsBuiltInErrorPageEnabled);
        STANDIN_SETTING(t, AreBrowserAcceleratorKeysEnabled);
        STANDIN_SETTING(t, IsPasswordAutosaveEnabled);
        STANDIN_SETTING(t, IsGeneralAutofillEnabled);
        STANDIN_SETTING(t, IsPinchZoomEnabled);
        STANDIN_SETTING(t, IsSwipeNavigationEnabled);
        return t;
    }();
    return &table;
}
}  // namespace

Settings::Settings()
    : Object("settings", settingsVtable(),
             {&IID_ICoreWebView2Settings, &IID_ICoreWebView2Settings2, &IID_ICoreWebView2Settings3,
              &IID_ICoreWebView2Settings4, &IID_ICoreWebView2Settings5,
              &IID_ICoreWebView2Settings6}) {}

HRESULT Settings::put(const char* name, BOOL value) {
    log("setting").with("name", name).with("value", value != FALSE);
    if (config().refused == name) {
        return E_FAIL;
    }
    values_[name] = value;
    return S_OK;
}

HRESULT Settings::get(const char* name, BOOL* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    const auto found = values_.find(name);
    *value = found != values_.end() ? found->second : TRUE;
    return S_OK;
}

// ---- web view --------------------------------------------------------------------

namespace {
#define STANDIN_EVENT(table, Name, member)                                              \
    (table).add_##Name = [](auto* face, auto* handler, EventRegistrationToken* token) { \
        log("add-handler").with("name", #Name);                                         \
        if (config().refused == #Name) {                                                \
            return E_FAIL;                                                              \
        }                                                                               \
        return self<WebView>(face)->member.add(handler, token);                         \
    };                                                                                  \
    (table).remove_##Name = [](auto* face, EventRegistrationToken token) {              \
        log("remove-handler").with("name", #Name);                                      \
        return self<WebView>(face)->member.remove(token);                               \
    }

const void* webViewVtable() {
    static const ICoreWebView2_22Vtbl table = [] {
        auto t = vtableBase<ICoreWebView2_22Vtbl>();
        STANDIN_BIND(t, WebView, get_Settings, settings);
        STANDIN_BIND(t, WebView, get_Source, source);
        STANDIN_BIND(t, WebView, Navigate, navigate);
        STANDIN_BIND(t, WebView, AddWebResourceRequestedFilter, addFilter);
        STANDIN_BIND(t, WebView, RemoveWebResourceRequestedFilter, removeFilter);
        STANDIN_BIND(t, WebView, AddWebResourceRequestedFilterWithRequestSourceKinds,
                     addFilterWithSourceKinds);
        STANDIN_EVENT(t, NavigationStarting, navigationStarting);
        STANDIN_EVENT(t, FrameNavigationStarting, frameNavigationStarting);
        STANDIN_EVENT(t, NewWindowRequested, newWindowRequested);
        STANDIN_EVENT(t, WebResourceRequested, resourceRequested);
        STANDIN_EVENT(t, ProcessFailed, processFailed);
        STANDIN_EVENT(t, DownloadStarting, downloadStarting);
        STANDIN_EVENT(t, ContextMenuRequested, contextMenuRequested);
        return t;
    }();
    return &table;
}

// The web view's interfaces up to the newest this runtime has: a runtime
// before 122.0.2365.46 lacks ICoreWebView2_22 and its filter by request source.
std::vector<const IID*> webViewInterfaces() {
    std::vector<const IID*> interfaces = {
        &IID_ICoreWebView2,    &IID_ICoreWebView2_2,  &IID_ICoreWebView2_3,  &IID_ICoreWebView2_4,
        &IID_ICoreWebView2_5,  &IID_ICoreWebView2_6,  &IID_ICoreWebView2_7,  &IID_ICoreWebView2_8,
        &IID_ICoreWebView2_9,  &IID_ICoreWebView2_10, &IID_ICoreWebView2_11, &IID_ICoreWebView2_12,
        &IID_ICoreWebView2_13, &IID_ICoreWebView2_14, &IID_ICoreWebView2_15, &IID_ICoreWebView2_16,
        &IID_ICoreWebView2_17, &IID_ICoreWebView2_18, &IID_ICoreWebView2_19, &IID_ICoreWebView2_20,
        &IID_ICoreWebView2_21,
    };
    if (runtimeAtLeast(L"122.0.2365.46")) {
        interfaces.push_back(&IID_ICoreWebView2_22);
    }
    return interfaces;
}

std::string contextName(COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    switch (context) {
        case COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL:
            return "all";
        case COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT:
            return "document";
        case COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT:
            return "script";
        default:
            return std::to_string(static_cast<int>(context));
    }
}
}  // namespace

WebView::WebView(Environment* environment)
    : Object("webview", webViewVtable(), webViewInterfaces()),
      environment_(environment),
      settings_(Ref<Settings>::adopt(new Settings())) {}

WebView::~WebView() = default;

HRESULT WebView::settings(ICoreWebView2Settings** settings) {
    return giveOut(settings_.get(), settings);
}

HRESULT WebView::source(LPWSTR* uri) {
    return copyForCaller(source_, uri);
}

HRESULT WebView::navigate(LPCWSTR uri) {
    if (uri == nullptr) {
        return E_INVALIDARG;
    }
    log("navigate").with("uri", uri).with("closed", closed_);
    if (closed_) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    ++watch().navigations;
    Ref<WebView> webview(this);
    const std::wstring address = uri;
    post([webview, address] { webview->load(address); });
    return S_OK;
}

HRESULT WebView::addFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    if (uri == nullptr) {
        return E_INVALIDARG;
    }
    log("filter")
        .with("uri", uri)
        .with("context", contextName(context))
        .withRaw("sourceKinds", "null");
    filters_.push_back({uri, context, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT});
    return S_OK;
}

HRESULT WebView::addFilterWithSourceKinds(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                                          COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
    if (uri == nullptr) {
        return E_INVALIDARG;
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(kinds));
    log("filter").with("uri", uri).with("context", contextName(context)).with("sourceKinds", text);
    filters_.push_back({uri, context, kinds});
    return S_OK;
}

HRESULT WebView::removeFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    log("remove-filter")
        .with("uri", uri != nullptr ? uri : L"")
        .with("context", contextName(context));
    return S_OK;
}

bool WebView::filtered(const std::wstring& uri) const {
    for (const Filter& filter : filters_) {
        if (matches(filter.pattern, uri)) {
            return true;
        }
    }
    return false;
}

bool WebView::startNavigation(const std::wstring& uri, COREWEBVIEW2_NAVIGATION_KIND kind,
                              bool frame) {
    auto* args = new NavigationArgs(uri, kind, ++navigationId_);
    (frame ? frameNavigationStarting : navigationStarting)
        .raise(as<ICoreWebView2>(), args->as<ICoreWebView2NavigationStartingEventArgs>());
    const bool cancelled = args->cancelled();
    args->release();
    log("navigation")
        .with("uri", uri)
        .with("kind", navigationKindName(kind))
        .with("frame", frame)
        .with("cancelled", cancelled);
    return !cancelled;
}

// The page at `uri`: its navigation, its document and the scripts the document
// names with src="/...", each requested as the runtime would.
void WebView::load(const std::wstring& uri) {
    if (closed_) {
        return;
    }
    // A load of the address already shown counts as a reload, as the browser
    // classes such a load.
    const COREWEBVIEW2_NAVIGATION_KIND kind = uri == source_
                                                  ? COREWEBVIEW2_NAVIGATION_KIND_RELOAD
                                                  : COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT;
    if (!startNavigation(uri, kind, false)) {
        return;
    }
    source_ = uri;
    const std::string page = request(uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
    const std::wstring origin = uri.substr(0, uri.find(L'/', uri.find(L"://") + 3));
    const std::string marker = "src=\"/";
    for (std::size_t at = page.find(marker); at != std::string::npos;
         at = page.find(marker, at + marker.size())) {
        const std::size_t start = at + marker.size() - 1;
        const std::size_t end = page.find('"', start);
        if (end == std::string::npos) {
            break;
        }
        request(origin + wide(page.substr(start, end - start)),
                COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT);
        if (closed_) {
            return;
        }
    }
    ++watch().pageLoads;
    log("page-loaded").with("uri", uri).with("loads", watch().pageLoads);
}

std::string WebView::request(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    static int answered = 0;
    if (!filtered(uri)) {
        log("request").with("uri", uri).with("filtered", false);
        return {};
    }
    auto* request = new Request(uri);
    auto* args = new ResourceArgs(request, context);
    request->release();
    resourceRequested.raise(as<ICoreWebView2>(),
                            args->as<ICoreWebView2WebResourceRequestedEventArgs>());
    std::string body;
    if (Response* response = args->answer()) {
        body = readAll(response->content());
        const std::string file = std::to_string(++answered) + ".body";
        if (!config().bodies.empty()) {
            if (FILE* out = _wfopen((config().bodies + L"\\" + wide(file)).c_str(), L"wb")) {
                std::fwrite(body.data(), 1, body.size(), out);
                std::fclose(out);
            }
        }
        log("response")
            .with("uri", uri)
            .with("status", response->statusCode())
            .with("reason", response->reasonPhrase())
            .with("headers", response->headers())
            .with("bytes", static_cast<long long>(body.size()))
            .with("file", file);
    } else {
        log("response").with("uri", uri).withRaw("status", "null");
    }
    args->release();
    return body;
}

void WebView::openWindow(const std::wstring& uri) {
    auto* args = new NewWindowArgs(uri);
    newWindowRequested.raise(as<ICoreWebView2>(),
                             args->as<ICoreWebView2NewWindowRequestedEventArgs>());
    log("new-window")
        .with("uri", uri)
        .with("handled", args->wasHandled())
        .with("windowGiven", args->windowGiven());
    args->release();
}

void WebView::openMenu(bool editable, const std::vector<std::wstring>& items) {
    auto* args = new MenuArgs(editable, items);
    contextMenuRequested.raise(as<ICoreWebView2>(),
                               args->as<ICoreWebView2ContextMenuRequestedEventArgs>());
    log("context-menu")
        .with("editable", editable)
        .with("handled", args->wasHandled())
        .withRaw("items", args->itemsJson());
    args->release();
}

void WebView::download(const std::wstring& uri) {
    auto* args = new DownloadArgs();
    downloadStarting.raise(as<ICoreWebView2>(), args->as<ICoreWebView2DownloadStartingEventArgs>());
    log("download").with("uri", uri).with("cancelled", args->cancelled());
    args->release();
}

void WebView::endProcess(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    log("process-failed")
        .with("kind", kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED ? "browser"
                                                                                      : "renderer");
    auto* args = new ProcessFailedArgs(kind);
    processFailed.raise(as<ICoreWebView2>(), args->as<ICoreWebView2ProcessFailedEventArgs>());
    args->release();
}

void WebView::close() {
    closed_ = true;
    navigationStarting.clear();
    frameNavigationStarting.clear();
    newWindowRequested.clear();
    resourceRequested.clear();
    processFailed.clear();
    downloadStarting.clear();
    contextMenuRequested.clear();
}

// ---- controller -------------------------------------------------------------------

namespace {
const void* controllerVtable() {
    static const ICoreWebView2Controller2Vtbl table = [] {
        auto t = vtableBase<ICoreWebView2Controller2Vtbl>();
        STANDIN_BIND(t, Controller, get_IsVisible, visible);
        STANDIN_BIND(t, Controller, put_IsVisible, setVisible);
        STANDIN_BIND(t, Controller, get_Bounds, bounds);
        STANDIN_BIND(t, Controller, put_Bounds, setBounds);
        STANDIN_BIND(t, Controller, MoveFocus, moveFocus);
        STANDIN_BIND(t, Controller, add_MoveFocusRequested, addMoveFocusRequested);
        STANDIN_BIND(t, Controller, remove_MoveFocusRequested, removeMoveFocusRequested);
        STANDIN_BIND(t, Controller, get_ParentWindow, parentWindow);
        STANDIN_BIND(t, Controller, NotifyParentWindowPositionChanged, parentMoved);
        STANDIN_BIND(t, Controller, Close, close);
        STANDIN_BIND(t, Controller, get_CoreWebView2, webView);
        STANDIN_BIND(t, Controller, get_DefaultBackgroundColor, background);
        STANDIN_BIND(t, Controller, put_DefaultBackgroundColor, setBackground);
        return t;
    }();
    return &table;
}
}  // namespace

Controller::Controller(Environment* environment, HWND parent)
    : Object("controller", controllerVtable(),
             {&IID_ICoreWebView2Controller, &IID_ICoreWebView2Controller2}),
      environment_(environment),
      webview_(Ref<WebView>::adopt(new WebView(environment))),
      parent_(parent) {
    GetClientRect(parent, &bounds_);
    environment->controllerOpened();
    setCurrentController(this);
}

Controller::~Controller() {
    if (current == this) {
        setCurrentController(nullptr);
    }
}

HRESULT Controller::ifOpen(const char* method) const {
    if (!closed_) {
        return S_OK;
    }
    log("call-after-close").with("method", method);
    return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
}

HRESULT Controller::visible(BOOL* value) {
    *value = visible_;
    return ifOpen("get_IsVisible");
}

HRESULT Controller::setVisible(BOOL value) {
    log("visible").with("value", value != FALSE);
    visible_ = value;
    return ifOpen("put_IsVisible");
}

HRESULT Controller::bounds(RECT* value) {
    *value = bounds_;
    return ifOpen("get_Bounds");
}

HRESULT Controller::setBounds(RECT value) {
    log("bounds").withRaw("rect", rectJson(value));
    bounds_ = value;
    return ifOpen("put_Bounds");
}

HRESULT Controller::moveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
    log("move-focus").with("reason", focusReasonName(reason));
    return ifOpen("MoveFocus");
}

HRESULT Controller::addMoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* handler,
                                          EventRegistrationToken* token) {
    log("add-handler").with("name", "MoveFocusRequested");
    return moveFocusRequested_.add(handler, token);
}

HRESULT Controller::removeMoveFocusRequested(EventRegistrationToken token) {
    log("remove-handler").with("name", "MoveFocusRequested");
    return moveFocusRequested_.remove(token);
}

HRESULT Controller::parentWindow(HWND* value) {
    *value = parent_;
    return S_OK;
}

HRESULT Controller::parentMoved() {
    log("parent-moved");
    return ifOpen("NotifyParentWindowPositionChanged");
}

HRESULT Controller::close() {
    ++watch().closes;
    log("close").with("already", closed_);
    if (closed_) {
        return S_OK;
    }
    closed_ = true;
    webview_->close();
    moveFocusRequested_.clear();
    environment_->controllerClosed();
    return S_OK;
}

void Controller::closedByRuntime() {
    closed_ = true;
    webview_->close();
    moveFocusRequested_.clear();
}

HRESULT Controller::webView(ICoreWebView2** value) {
    return giveOut(webview_.get(), value);
}

HRESULT Controller::background(COREWEBVIEW2_COLOR* value) {
    *value = background_;
    return S_OK;
}

HRESULT Controller::setBackground(COREWEBVIEW2_COLOR value) {
    char text[12];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", value.A, value.R, value.G, value.B);
    log("default-background").with("argb", text);
    background_ = value;
    return ifOpen("put_DefaultBackgroundColor");
}

void Controller::focusLeaves(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
    auto* args = new MoveFocusArgs(reason);
    log("focus-leaves").with("reason", focusReasonName(reason));
    moveFocusRequested_.raise(as<ICoreWebView2Controller>(),
                              args->as<ICoreWebView2MoveFocusRequestedEventArgs>());
    log("focus-left").with("reason", focusReasonName(reason)).with("handled", args->wasHandled());
    args->release();
}

}  // namespace standin
