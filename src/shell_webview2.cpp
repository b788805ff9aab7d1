// Window shell for Windows: one Win32 window hosting a WebView2 web view.
// Serves the packed documents under the app's custom-scheme origin from
// memory, keeps the web view's data in the user's local application data,
// and lets the page neither leave that origin nor open windows. The window
// is per-monitor DPI aware (see the application manifest): its logical sizes
// are scaled to the monitor it is on.
#include <windows.h>
// windows.h first: the other system headers rely on its types.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "shell.h"
#include "shell_policy.h"
#include "webview2_glue.h"
#include "webview2_options.h"

namespace quorvel {
namespace {

using webview2::Callback;
using webview2::ComPtr;
using webview2::Step;

constexpr const wchar_t* kWindowClass = L"BlackjackQuorvelWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kWindowExStyle = 0;
// Resource identifier of the icon group (packaging/windows).
constexpr WORD kIconResource = 1;

using CreateEnvironmentFunction =
    HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
using RuntimeVersionFunction = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);

using EnvironmentCompleted =
    Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
             IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
             ICoreWebView2Environment*>;
using ControllerCompleted = Callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                     IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                     HRESULT, ICoreWebView2Controller*>;
using ResourceRequested = Callback<ICoreWebView2WebResourceRequestedEventHandler,
                                   IID_ICoreWebView2WebResourceRequestedEventHandler,
                                   ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*>;
using NavigationStarting = Callback<ICoreWebView2NavigationStartingEventHandler,
                                    IID_ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                    ICoreWebView2NavigationStartingEventArgs*>;
using NewWindowRequested = Callback<ICoreWebView2NewWindowRequestedEventHandler,
                                    IID_ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                                    ICoreWebView2NewWindowRequestedEventArgs*>;
using DownloadStarting = Callback<ICoreWebView2DownloadStartingEventHandler,
                                  IID_ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*,
                                  ICoreWebView2DownloadStartingEventArgs*>;
using ContextMenuRequested = Callback<ICoreWebView2ContextMenuRequestedEventHandler,
                                      IID_ICoreWebView2ContextMenuRequestedEventHandler,
                                      ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs*>;

// The folder of this executable, with a trailing backslash.
std::wstring executableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// The SDK's loader, shipped beside the executable and loaded from there by
// its full path: a missing loader is then an error in words, not a system
// dialog, and no other folder is searched for it.
struct Loader {
    HMODULE module = nullptr;
    CreateEnvironmentFunction createEnvironment = nullptr;
    RuntimeVersionFunction runtimeVersion = nullptr;

    std::optional<std::string> load() {
        const std::wstring path = executableFolder() + L"WebView2Loader.dll";
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (module != nullptr) {
            createEnvironment = reinterpret_cast<CreateEnvironmentFunction>(reinterpret_cast<void*>(
                GetProcAddress(module, "CreateCoreWebView2EnvironmentWithOptions")));
            runtimeVersion = reinterpret_cast<RuntimeVersionFunction>(reinterpret_cast<void*>(
                GetProcAddress(module, "GetAvailableCoreWebView2BrowserVersionString")));
        }
        if (createEnvironment == nullptr || runtimeVersion == nullptr) {
            return webview2::failureText(Step::LoadLoader, HRESULT_FROM_WIN32(GetLastError()));
        }
        return std::nullopt;
    }
    ~Loader() {
        if (module != nullptr) {
            FreeLibrary(module);
        }
    }
};

std::optional<std::string> checkRuntime(const Loader& loader) {
    LPWSTR version = nullptr;
    HRESULT result = loader.runtimeVersion(nullptr, &version);
    if (SUCCEEDED(result) && version == nullptr) {
        result = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    CoTaskMemFree(version);
    if (FAILED(result)) {
        return webview2::failureText(Step::FindRuntime, result);
    }
    return std::nullopt;
}

std::optional<std::wstring> localAppDataFolder(std::string* error) {
    PWSTR path = nullptr;
    const HRESULT result =
        SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path);
    std::optional<std::wstring> folder;
    if (SUCCEEDED(result)) {
        folder = path;
    } else {
        *error = webview2::failureText(Step::FindDataFolder, result);
    }
    CoTaskMemFree(path);
    return folder;
}

class ComApartment {
  public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    HRESULT result() const { return result_; }

  private:
    HRESULT result_;
};

// Everything the window procedure and the web view's callbacks share.
struct MainWindow {
    const AppConfig* config = nullptr;
    HWND hwnd = nullptr;
    ComPtr<ICoreWebView2Environment> environment;
    ComPtr<ICoreWebView2Controller> controller;
    ComPtr<ICoreWebView2> webview;
    std::optional<std::string> error;

    // Ends the run with an error: the window goes, and with it the message loop.
    void fail(Step step, HRESULT result) {
        if (!error) {
            error = webview2::failureText(step, result);
        }
        if (hwnd != nullptr) {
            DestroyWindow(hwnd);
        }
    }

    void fitWebView() {
        if (controller) {
            RECT bounds;
            GetClientRect(hwnd, &bounds);
            controller->put_Bounds(bounds);
        }
    }

    // The outer size of the window for an inner size at the window's DPI.
    SIZE outerSize(PixelSize inner) const {
        const UINT dpi = GetDpiForWindow(hwnd);
        RECT rect{0, 0, inner.width, inner.height};
        AdjustWindowRectExForDpi(&rect, kWindowStyle, FALSE, kWindowExStyle, dpi);
        return {rect.right - rect.left, rect.bottom - rect.top};
    }

    HRESULT onEnvironment(HRESULT result, ICoreWebView2Environment* created);
    HRESULT onController(HRESULT result, ICoreWebView2Controller* created);
    void configureWebView();
};

HRESULT MainWindow::onEnvironment(HRESULT result, ICoreWebView2Environment* created) {
    if (FAILED(result) || created == nullptr) {
        fail(Step::CreateEnvironment, FAILED(result) ? result : E_UNEXPECTED);
        return S_OK;
    }
    environment = created;
    result = environment->CreateCoreWebView2Controller(
        hwnd, ControllerCompleted::make([this](HRESULT status, ICoreWebView2Controller* made) {
                  return onController(status, made);
              }).Get());
    if (FAILED(result)) {
        fail(Step::CreateController, result);
    }
    return S_OK;
}

HRESULT MainWindow::onController(HRESULT result, ICoreWebView2Controller* created) {
    if (FAILED(result) || created == nullptr) {
        fail(Step::CreateController, FAILED(result) ? result : E_UNEXPECTED);
        return S_OK;
    }
    controller = created;
    result = controller->get_CoreWebView2(&webview);
    if (FAILED(result)) {
        fail(Step::CreateController, result);
        return S_OK;
    }
    configureWebView();
    fitWebView();
    result = webview->Navigate(webview2::widen(config->windows.front().url).c_str());
    if (FAILED(result)) {
        fail(Step::CreateController, result);
        return S_OK;
    }
    controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    return S_OK;
}

void MainWindow::configureWebView() {
    ComPtr<ICoreWebView2Settings> settings;
    if (SUCCEEDED(webview->get_Settings(&settings))) {
        settings->put_AreDevToolsEnabled(FALSE);
        // The host offers the documents no commands.
        settings->put_IsWebMessageEnabled(FALSE);
        settings->put_AreHostObjectsAllowed(FALSE);
        ComPtr<ICoreWebView2Settings3> keys;
        // Reload, find, print, zoom and history keys: none may throw the shoe
        // away. Editing keys stay.
        if (SUCCEEDED(webview2::queryInterface(settings.Get(), IID_ICoreWebView2Settings3, keys))) {
            keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
        }
    }

    const DocumentStore* documents = config->documents.get();
    EventRegistrationToken token;
    webview->AddWebResourceRequestedFilter((webview2::widen(kAppScheme) + L"://*").c_str(),
                                           COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    webview->add_WebResourceRequested(
        ResourceRequested::make([this, documents](
                                    ICoreWebView2*,
                                    ICoreWebView2WebResourceRequestedEventArgs* args) {
            return webview2::answerResourceRequest(*documents, environment.Get(), args);
        }).Get(),
        &token);
    auto navigation = NavigationStarting::make(
        [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            return webview2::decideNavigation(args);
        });
    webview->add_NavigationStarting(navigation.Get(), &token);
    webview->add_FrameNavigationStarting(navigation.Get(), &token);
    webview->add_NewWindowRequested(
        NewWindowRequested::make([](ICoreWebView2*,
                                    ICoreWebView2NewWindowRequestedEventArgs* args) {
            return webview2::refuseNewWindow(args);
        }).Get(),
        &token);
    ComPtr<ICoreWebView2_4> downloads;
    if (SUCCEEDED(webview2::queryInterface(webview.Get(), IID_ICoreWebView2_4, downloads))) {
        downloads->add_DownloadStarting(
            DownloadStarting::make([](ICoreWebView2*,
                                      ICoreWebView2DownloadStartingEventArgs* args) {
                return webview2::refuseDownload(args);
            }).Get(),
            &token);
    }
    ComPtr<ICoreWebView2_11> menus;
    if (SUCCEEDED(webview2::queryInterface(webview.Get(), IID_ICoreWebView2_11, menus))) {
        menus->add_ContextMenuRequested(
            ContextMenuRequested::make([](ICoreWebView2*,
                                          ICoreWebView2ContextMenuRequestedEventArgs* args) {
                return webview2::trimContextMenu(args);
            }).Get(),
            &token);
    }
}

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* window = static_cast<MainWindow*>(create->lpCreateParams);
        window->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (window == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    switch (message) {
        case WM_GETMINMAXINFO: {
            const WindowConfig& config = window->config->windows.front();
            const WindowPixels pixels = windowPixelsForDpi(config, GetDpiForWindow(hwnd));
            const SIZE minimum = window->outerSize(pixels.minimum);
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {minimum.cx, minimum.cy};
            return 0;
        }
        case WM_DPICHANGED: {
            // The system suggests the same logical size on the new monitor.
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_SIZE:
            window->fitWebView();
            break;
        case WM_MOVE:
        case WM_MOVING:
            // Drop-down lists of the page open where the window now is.
            if (window->controller) {
                window->controller->NotifyParentWindowPositionChanged();
            }
            break;
        case WM_SETFOCUS:
            if (window->controller) {
                window->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
            }
            break;
        case WM_DESTROY:
            if (window->controller) {
                window->controller->Close();
            }
            window->hwnd = nullptr;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool registerWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                   GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

class WebView2Shell final : public Shell {
  public:
    std::optional<std::string> run(const AppConfig& config) override {
        if (config.windows.size() != 1) {
            return "exactly one window is supported";
        }
        webview2::clearRuntimeOverrides();
        Loader loader;
        if (std::optional<std::string> error = loader.load()) {
            return error;
        }
        // Before any window opens: without a runtime there is nothing to show.
        if (std::optional<std::string> error = checkRuntime(loader)) {
            return error;
        }
        ComApartment apartment;
        if (FAILED(apartment.result())) {
            return "cannot initialize COM (HRESULT " + webview2::hresultText(apartment.result()) +
                   ")";
        }
        std::string error;
        const std::optional<std::wstring> localAppData = localAppDataFolder(&error);
        if (!localAppData) {
            return error;
        }
        const std::wstring dataFolder =
            webview2::dataFolder(*localAppData, config.identity.productName);

        HINSTANCE instance = GetModuleHandleW(nullptr);
        if (!registerWindowClass(instance)) {
            return "cannot register the window class (error " + std::to_string(GetLastError()) +
                   ")";
        }
        MainWindow window;
        window.config = &config;
        const WindowConfig& windowConfig = config.windows.front();
        const HWND hwnd = CreateWindowExW(kWindowExStyle, kWindowClass,
                                          webview2::widen(windowConfig.title).c_str(), kWindowStyle,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                          CW_USEDEFAULT, nullptr, nullptr, instance, &window);
        if (hwnd == nullptr) {
            return "cannot create the window (error " + std::to_string(GetLastError()) + ")";
        }
        // The inner size is known in logical pixels; the monitor the system
        // chose decides how many device pixels that is.
        const SIZE outer =
            window.outerSize(windowPixelsForDpi(windowConfig, GetDpiForWindow(hwnd)).initial);
        SetWindowPos(hwnd, nullptr, 0, 0, outer.cx, outer.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(hwnd, SW_SHOWDEFAULT);
        UpdateWindow(hwnd);

        const HRESULT started = loader.createEnvironment(
            nullptr, dataFolder.c_str(), webview2::makeEnvironmentOptions().Get(),
            EnvironmentCompleted::make([&window](HRESULT result,
                                                 ICoreWebView2Environment* created) {
                return window.onEnvironment(result, created);
            }).Get());
        if (FAILED(started)) {
            window.fail(Step::CreateEnvironment, started);
        }

        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        window.webview.Reset();
        window.controller.Reset();
        window.environment.Reset();
        return window.error;
    }
};

// A program of the graphical subsystem starts without a console, so what it
// writes to its error stream is lost. Started from a terminal, it joins that
// terminal's console; a stream its parent redirected stays as it is.
void attachParentConsole() {
    const HANDLE stream = GetStdHandle(STD_ERROR_HANDLE);
    if (stream != nullptr && stream != INVALID_HANDLE_VALUE &&
        GetFileType(stream) != FILE_TYPE_UNKNOWN) {
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stderr);
        std::freopen("CONOUT$", "w", stdout);
    }
}

}  // namespace

std::unique_ptr<Shell> createPlatformShell() {
    attachParentConsole();
    return std::make_unique<WebView2Shell>();
}

}  // namespace quorvel
