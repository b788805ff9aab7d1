// The stand-in's loader exports, its queue, and the scripted page.
//
// The test tells it, through the program's environment:
//   QUORVEL_STANDIN_LOG                   the log file (JSON lines)
//   QUORVEL_STANDIN_BODIES                a folder for the bodies of the answers
//   QUORVEL_STANDIN_VERSION               the installed runtime's version, "none" for none
//   QUORVEL_STANDIN_ENVIRONMENT_FAILURES  "count:hresult": so many environments fail so
//   QUORVEL_STANDIN_CONTROLLER_FAILURE    "hresult": every controller fails so
//   QUORVEL_STANDIN_REFUSE                a setting ("IsPinchZoomEnabled") or an event
//                                         ("ProcessFailed") whose put or add fails with E_FAIL
//   QUORVEL_STANDIN_EXIT_DELAY            ms from the last close to the browser process's
//                                         exit, "never" for none
//   QUORVEL_STANDIN_SCRIPT                what the page does once loaded, comma-separated:
//     offorigin, frame-offorigin   a navigation to another origin, of the page or a frame
//     reload, history              a reload, a step back
//     newwindow, download          a window.open, a download
//     menu-page, menu-field        a right-click outside and inside a text field
//     other-origin, mistyped       a request for another origin, for a mistyped script
//     focus-next, focus-previous   Tab past the last control, Shift+Tab past the first
//     renderer-exit, browser-exit  the page's renderer or the browser process ends
//     pause                        waits until a file named as the log plus ".go"
//                                  appears: the test looks at the window meanwhile
//     close                        the user closes the window
#include <array>
#include <cwchar>
#include <cwctype>
#include <map>
#include <memory>

#include "runtime.h"

namespace standin {
namespace {

// The DLL's own instance handle, stored by DllMain on process attach; the message-only window's
// class is registered, created and unregistered with it.
HINSTANCE module = nullptr;
// A private message whose lParam carries a heap-allocated std::function; procedure takes ownership
// of it and deletes it once the task has run.
constexpr UINT kTaskMessage = WM_APP + 7;
// Timer id 1 belongs to the script. Ids from `after` start above it because lastTimer_ starts at
// kScriptTimer and is pre-incremented, so the first one is 2.
constexpr UINT_PTR kScriptTimer = 1;
// The script polls every 20 ms. A step still waiting after 30000 ms is logged as a timeout, and
// the script goes on to the next step.
constexpr UINT kScriptTickMs = 20;
constexpr ULONGLONG kStepDeadlineMs = 30000;

// An unset variable and an empty one both read as an empty string.
std::wstring variable(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value != nullptr ? value : L"";
}

// Base 0 accepts decimal, "0x" hex and leading-zero octal, so "0x80004005" gives E_FAIL. Text with
// no number at all converts to 0, which is S_OK.
HRESULT parseHresult(const std::wstring& text) {
    return static_cast<HRESULT>(std::wcstoul(text.c_str(), nullptr, 0));
}

// Defaults apply when a variable is unset: the version becomes "130.0.2849.80" and the exit delay
// 200 ms. "never" leaves exitDelayMs empty. Non-numeric counts or delays make stoi or stoul throw.
Config readConfig() {
    Config config;
    config.version = variable(L"QUORVEL_STANDIN_VERSION");
    if (config.version.empty()) {
        config.version = L"130.0.2849.80";
    }
    const std::wstring failures = variable(L"QUORVEL_STANDIN_ENVIRONMENT_FAILURES");
    // For example, "2:0x80070005" sets the count to 2 and the failure to the parsed hresult. A
    // value without a colon leaves the count at 0, so no environment fails.
    if (const std::size_t colon = failures.find(L':'); colon != std::wstring::npos) {
        config.environmentFailures = std::stoi(failures.substr(0, colon));
        config.environmentFailure = parseHresult(failures.substr(colon + 1));
    }
    const std::wstring controller = variable(L"QUORVEL_STANDIN_CONTROLLER_FAILURE");
    if (!controller.empty()) {
        config.controllerFailure = parseHresult(controller);
    }
    const std::wstring delay = variable(L"QUORVEL_STANDIN_EXIT_DELAY");
    if (delay.empty()) {
        config.exitDelayMs = 200;
    } else if (delay != L"never") {
        config.exitDelayMs = static_cast<UINT>(std::stoul(delay));
    }
    const std::string script = utf8(variable(L"QUORVEL_STANDIN_SCRIPT"));
    // Splits on commas with no trimming. "reload,,close" yields "reload" and "close", because
    // empty pieces are skipped. A trailing comma moves start to the size and ends the loop. "
    // close" keeps its space and is later logged as step-unknown.
    std::size_t start = 0;
    while (start < script.size()) {
        const std::size_t comma = script.find(',', start);
        const std::size_t end = comma == std::string::npos ? script.size() : comma;
        if (end > start) {
            config.script.push_back(script.substr(start, end - start));
        }
        start = end + 1;
    }
    config.bodies = variable(L"QUORVEL_STANDIN_BODIES");
    config.refused = utf8(variable(L"QUORVEL_STANDIN_REFUSE"));
    return config;
}

// Only the exact text "none" means no runtime. An unset variable already holds the default
// version.
bool hasRuntime() {
    return config().version != L"none";
}

// Four numbers as the loader reads a version: missing ones are 0, a fifth and
// whatever follows the numbers (" beta") are not read.
bool parseVersion(const wchar_t* text, std::array<unsigned long long, 4>* parts) {
    // Text must start with a digit. "130.0.2849.80 beta" gives {130,0,2849,80}, and "1.2" gives
    // {1,2,0,0}. "1.2." stops at the dot, since no digit follows it.
    if (text == nullptr || !std::iswdigit(text[0])) {
        return false;
    }
    parts->fill(0);
    const wchar_t* at = text;
    for (std::size_t part = 0; part < parts->size(); ++part) {
        unsigned long long value = 0;
        while (std::iswdigit(*at)) {
            value = value * 10 + static_cast<unsigned long long>(*at - L'0');
            ++at;
        }
        (*parts)[part] = value;
        if (*at != L'.' || !std::iswdigit(at[1])) {
            break;
        }
        ++at;
    }
    return true;
}

// std::array compares its parts lexicographically as numbers. "100.0" against "99.9" gives 1,
// where a string comparison would give -1. If either text fails to parse, the result is
// E_INVALIDARG and *order is left untouched.
HRESULT compareVersions(const wchar_t* first, const wchar_t* second, int* order) {
    std::array<unsigned long long, 4> a{};
    std::array<unsigned long long, 4> b{};
    if (order == nullptr || !parseVersion(first, &a) || !parseVersion(second, &b)) {
        return E_INVALIDARG;
    }
    *order = a < b ? -1 : (a > b ? 1 : 0);
    return S_OK;
}

// Steps of the script, run one at a time once the first page has loaded.
class Script {
  public:
    // Called by the script timer every kScriptTickMs on the window's thread.
    void tick();

  private:
    void run(const std::string& step);
    // The step in progress ends when `done` holds.
    void waitFor(const char* what, std::function<bool()> done) {
        waitingFor_ = what;
        until_ = std::move(done);
        deadline_ = GetTickCount64() + kStepDeadlineMs;
    }
    // The shell answers an event on its own queue, after the event: look once
    // it has whether it is bringing the page back.
    void awaitRecovery(Watch before);

    // The index into config().script of the next step to run.
    std::size_t next_ = 0;
    // Set on the first tick, which installs the wait for the first page.
    bool started_ = false;
    // The name logged when the current wait times out.
    const char* waitingFor_ = nullptr;
    // Empty while no step is in progress; otherwise the condition that ends the step.
    std::function<bool()> until_;
    ULONGLONG deadline_ = 0;
};

// One message-only window carries both the task queue and the timers. Every posted task, timer
// task and script tick therefore runs on the thread that created that window.
class Runtime {
  public:
    // The queue lives on the thread that calls the runtime first.
    void start() {
        // Idempotent. It is called by post, by after and by environment creation, so whichever
        // comes first creates the window.
        if (window_ != nullptr) {
            return;
        }
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = module;
        windowClass.lpszClassName = L"QuorvelStandInRuntime";
        RegisterClassW(&windowClass);
        // HWND_MESSAGE makes a window that is never shown and only receives posted messages and
        // timer ticks.
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, module, nullptr);
        // The script starts polling as soon as the runtime is first used. Its first tick only
        // waits for a page load.
        SetTimer(window_, kScriptTimer, kScriptTickMs, nullptr);
    }

    void post(std::function<void()> task) {
        start();
        // pending_ counts tasks posted but not yet run, and the unload log reports it.
        ++pending_;
        PostMessageW(window_, kTaskMessage, 0,
                     reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
    }

    void after(UINT milliseconds, std::function<void()> task) {
        start();
        // Each call gets a fresh id. Its task stays in timers_ until it fires once.
        const UINT_PTR id = ++lastTimer_;
        timers_[id] = std::move(task);
        SetTimer(window_, id, milliseconds, nullptr);
    }

    void unload() {
        // Builds a JSON object of live objects by kind. The comma is added only once the text
        // holds more than "{", so two kinds give {"k1":1,"k2":2}.
        std::string alive = "{";
        for (const auto& [kind, count] : Object::alive()) {
            alive += (alive.size() > 1 ? "," : "") + jsonString(kind) + ":" + std::to_string(count);
        }
        log("unloaded")
            .withRaw("alive", alive + "}")
            .with("handlersStillHeld", handlersStillHeld())
            .with("pendingTasks", pending_)
            .with("pendingTimers", static_cast<unsigned>(timers_.size()));
        // The log entry above is a temporary, already written at the end of its statement, so the
        // "unloaded" line lands before closeLog.
        if (window_ != nullptr) {
            DestroyWindow(window_);
            UnregisterClassW(L"QuorvelStandInRuntime", module);
        }
        closeLog();
    }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    int pending_ = 0;
    UINT_PTR lastTimer_ = kScriptTimer;
    std::map<UINT_PTR, std::function<void()>> timers_;
    Script script_;
};

Runtime& runtime() {
    static Runtime instance;
    return instance;
}

// Uses the single runtime() instance rather than per-window data.
LRESULT CALLBACK Runtime::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Runtime& self = runtime();
    if (message == kTaskMessage) {
        std::unique_ptr<std::function<void()>> task(
            reinterpret_cast<std::function<void()>*>(lParam));
        // The count drops before the task runs, so a task that posts another is counted afresh.
        // The unique_ptr deletes the function after it returns.
        --self.pending_;
        (*task)();
        return 0;
    }
    if (message == WM_TIMER) {
        if (wParam == kScriptTimer) {
            self.script_.tick();
            return 0;
        }
        // Killing the timer makes each `after` task one-shot, where WM_TIMER would otherwise
        // repeat. The task is erased before it runs, so it may call after again and pendingTimers
        // counts only timers still to fire. An unknown id is ignored.
        KillTimer(window, wParam);
        const auto found = self.timers_.find(wParam);
        if (found != self.timers_.end()) {
            std::function<void()> task = std::move(found->second);
            self.timers_.erase(found);
            task();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// While a wait is unfinished and its deadline is unpassed, the tick returns. Once the wait holds
// or times out, it is cleared and at most one step runs on that same tick. After the last step,
// ticks do nothing.
void Script::tick() {
    if (!started_) {
        started_ = true;
        waitFor("the first page", [] { return watch().pageLoads >= 1; });
    }
    if (until_) {
        if (until_()) {
            until_ = nullptr;
        } else if (GetTickCount64() > deadline_) {
            log("timeout").with("waitingFor", waitingFor_);
            until_ = nullptr;
        } else {
            return;
        }
    }
    if (next_ < config().script.size()) {
        run(config().script[next_++]);
    }
}

// The wait installed here never holds by itself, so the script pauses until the posted check
// replaces or clears it. That check is queued behind whatever the shell posted while answering the
// event. A new navigation or environment means recovery is under way, so the script waits for a
// page load beyond the earlier count; otherwise the script moves on.
void Script::awaitRecovery(Watch before) {
    waitFor("the shell's answer", [] { return false; });
    deadline_ = GetTickCount64() + kStepDeadlineMs;
    post([this, before] {
        const Watch now = watch();
        if (now.navigations > before.navigations || now.environments > before.environments) {
            waitFor("the page loaded again",
                    [before] { return watch().pageLoads > before.pageLoads; });
        } else {
            until_ = nullptr;
        }
    });
}

void Script::run(const std::string& step) {
    log("step").with("name", step);
    // WM_CLOSE is posted, not sent, and the step does not wait for the window to close.
    if (step == "close") {
        PostMessageW(programWindow(), WM_CLOSE, 0, 0);
        return;
    }
    if (step == "pause") {
        const std::wstring go = variable(L"QUORVEL_STANDIN_LOG") + L".go";
        log("paused");
        // The file must exist and be deleted, so each pause consumes its own ".go" file. If it
        // never appears, the step times out after 30 s and the script continues.
        waitFor("the test to look", [go] {
            return GetFileAttributesW(go.c_str()) != INVALID_FILE_ATTRIBUTES &&
                   DeleteFileW(go.c_str());
        });
        return;
    }
    // Every step below needs an open web view. Without one the step is logged as skipped instead
    // of being run.
    Controller* controller = currentController();
    if (controller == nullptr || controller->webview()->closed()) {
        log("step-skipped").with("name", step).with("why", "no open web view");
        return;
    }
    // Holds a reference so the controller outlives the shell handlers its events call, even if
    // they close or release it.
    Ref<Controller> keep(controller);
    WebView* webview = controller->webview();
    std::wstring shown;
    // If the source cannot be read, `shown` stays empty and reload or history navigate to an empty
    // URI.
    if (LPWSTR source = nullptr; SUCCEEDED(webview->source(&source))) {
        shown = source;
        CoTaskMemFree(source);
    }
    if (step == "offorigin") {
        // Only a top-level navigation that the shell let go ahead logs left-the-origin.
        if (webview->startNavigation(L"https://example.com/",
                                     COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, false)) {
            log("left-the-origin");
        }
    } else if (step == "frame-offorigin") {
        webview->startNavigation(L"https://example.com/frame",
                                 COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, true);
    } else if (step == "reload") {
        webview->startNavigation(shown, COREWEBVIEW2_NAVIGATION_KIND_RELOAD, false);
    } else if (step == "history") {
        webview->startNavigation(shown, COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD, false);
    } else if (step == "newwindow") {
        webview->openWindow(L"https://example.com/popup");
    } else if (step == "menu-page") {
        webview->openMenu(false, {L"back", L"forward", L"reload", L"-", L"saveAs", L"print", L"-",
                                  L"inspectElement"});
    } else if (step == "menu-field") {
        webview->openMenu(true, {L"emoji", L"-", L"undo", L"redo", L"-", L"cut", L"copy", L"paste",
                                 L"pasteAndMatchStyle", L"selectAll", L"-", L"spellcheck",
                                 L"writingDirection", L"-", L"inspectElement"});
    } else if (step == "download") {
        webview->download(L"https://example.com/shoe.csv");
    } else if (step == "other-origin") {
        webview->request(L"quorvel://other/count-engine.js",
                         COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT);
    } else if (step == "mistyped") {
        webview->request(L"quorvel://app/cuont-engine.js",
                         COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT);
    } else if (step == "focus-next") {
        controller->focusLeaves(COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT);
    } else if (step == "focus-previous") {
        controller->focusLeaves(COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS);
    } else if (step == "renderer-exit") {
        const Watch before = watch();
        webview->endProcess(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
        awaitRecovery(before);
    } else if (step == "browser-exit") {
        const Watch before = watch();
        // The environment is held separately because closing the controller may drop the
        // controller's reference to it. The order is: the process-failed event, then the runtime
        // closing the controller, then the environment's failure.
        Ref<Environment> environment(controller->environment());
        webview->endProcess(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
        controller->closedByRuntime();
        environment->browserFailed();
        awaitRecovery(before);
    } else {
        log("step-unknown").with("name", step);
    }
}

std::string schemesJson(ICoreWebView2EnvironmentOptions* options) {
    ICoreWebView2EnvironmentOptions4* withSchemes = nullptr;
    if (FAILED(options->lpVtbl->QueryInterface(options, IID_ICoreWebView2EnvironmentOptions4,
                                               reinterpret_cast<void**>(&withSchemes)))) {
        return "null";
    }
    UINT32 count = 0;
    ICoreWebView2CustomSchemeRegistration** schemes = nullptr;
    std::string json = "[";
    if (SUCCEEDED(
            withSchemes->lpVtbl->GetCustomSchemeRegistrations(withSchemes, &count, &schemes))) {
        for (UINT32 i = 0; i < count; ++i) {
            ICoreWebView2CustomSchemeRegistration* scheme = schemes[i];
            LPWSTR name = nullptr;
            BOOL secure = FALSE;
            BOOL authority = FALSE;
            UINT32 originCount = 0;
            LPWSTR* origins = nullptr;
            scheme->lpVtbl->get_SchemeName(scheme, &name);
            scheme->lpVtbl->get_TreatAsSecure(scheme, &secure);
            scheme->lpVtbl->get_HasAuthorityComponent(scheme, &authority);
            std::string allowed = "[";
            if (SUCCEEDED(scheme->lpVtbl->GetAllowedOrigins(scheme, &originCount, &origins))) {
                for (UINT32 o = 0; o < originCount; ++o) {
                    allowed += (o > 0 ? "," : "") + jsonString(utf8(origins[o]));
                    CoTaskMemFree(origins[o]);
                }
                CoTaskMemFree(origins);
            }
            // `allowed` opens with "[" and is closed by the "]" added here.
            json += (i > 0 ? "," : "") + std::string("{\"name\":") +
                    jsonString(utf8(name != nullptr ? name : L"")) +
                    ",\"treatAsSecure\":" + (secure ? "true" : "false") +
                    ",\"hasAuthorityComponent\":" + (authority ? "true" : "false") +
                    ",\"allowedOrigins\":" + allowed + "]}";
            CoTaskMemFree(name);
            scheme->lpVtbl->Release(scheme);
        }
        CoTaskMemFree(schemes);
    }
    withSchemes->lpVtbl->Release(withSchemes);
    return json + "]";
}

// Logs the target version, browser arguments and language (null strings pass through as they are)
// and the schemes. The strings are freed only after `with` has written them into the entry's text.
void logOptions(Entry& entry, ICoreWebView2EnvironmentOptions* options) {
    if (options == nullptr) {
        entry.withRaw("options", "null");
        return;
    }
    LPWSTR target = nullptr;
    LPWSTR arguments = nullptr;
    LPWSTR language = nullptr;
    options->lpVtbl->get_TargetCompatibleBrowserVersion(options, &target);
    options->lpVtbl->get_AdditionalBrowserArguments(options, &arguments);
    options->lpVtbl->get_Language(options, &language);
    entry.with("targetVersion", target)
        .with("browserArguments", arguments)
        .with("language", language)
        .withRaw("schemes", schemesJson(options));
    CoTaskMemFree(target);
    CoTaskMemFree(arguments);
    CoTaskMemFree(language);
}

}  // namespace

const Config& config() {
    // Read once, on the first call from anywhere.
    static const Config instance = readConfig();
    return instance;
}

bool runtimeAtLeast(const wchar_t* version) {
    int order = 0;
    // With "none" the version does not parse, so the answer is false. A configured "130.0.2849.80"
    // against "120.0" gives order 1, so the answer is true.
    return SUCCEEDED(compareVersions(config().version.c_str(), version, &order)) && order >= 0;
}

void post(std::function<void()> task) {
    runtime().post(std::move(task));
}

void after(UINT milliseconds, std::function<void()> task) {
    runtime().after(milliseconds, std::move(task));
}

// Counters shared by the exports, the objects and the script's waits.
Watch& watch() {
    static Watch instance;
    return instance;
}

}  // namespace standin

using namespace standin;

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    CompareBrowserVersions(PCWSTR first, PCWSTR second, int* order) {
    return compareVersions(first, second, order);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR browserFolder, LPWSTR* version) {
    // The query is logged before the pointer is checked, so even a call with a null out-pointer
    // appears in the log.
    log("version-query")
        .with("browserFolder", browserFolder)
        .with("answer", hasRuntime() ? config().version.c_str() : nullptr);
    if (version == nullptr) {
        return E_POINTER;
    }
    *version = nullptr;
    if (!hasRuntime()) {
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    return copyForCaller(config().version, version);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browserFolder, PCWSTR dataFolder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    runtime().start();
    // The attempt counter includes failing calls, so the script sees every creation that was
    // started.
    const int attempt = ++watch().environments;
    // Initialised once from the config and decremented per failing call. With "2:hr", the first
    // two calls fail through the handler and the third succeeds.
    static int failuresLeft = config().environmentFailures;
    const HRESULT result = !hasRuntime()      ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
                           : failuresLeft > 0 ? config().environmentFailure
                                              : S_OK;
    {
        Entry entry("environment-create");
        entry.with("attempt", attempt)
            .with("browserFolder", browserFolder)
            .with("userDataFolder", dataFolder)
            .with("defaultBackground", variable(L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR"))
            .withHresult("result", result);
        logOptions(entry, options);
    }
    if (handler == nullptr) {
        return E_POINTER;
    }
    // Only without a runtime does the call itself fail, and the handler is then never invoked.
    // Every other result, including configured failures, arrives later through the handler while
    // the call returns S_OK.
    if (!hasRuntime()) {
        return result;
    }
    // The handler is kept alive until the posted task has invoked it; that task releases it.
    handler->lpVtbl->AddRef(handler);
    if (failuresLeft > 0) {
        --failuresLeft;
        post([handler, result] {
            handler->lpVtbl->Invoke(handler, result, nullptr);
            handler->lpVtbl->Release(handler);
        });
        return S_OK;
    }
    const std::wstring folder = dataFolder != nullptr ? dataFolder : L"";
    post([handler, folder] {
        // The environment is made with one reference, which is released right after Invoke. The
        // shell must AddRef it during Invoke to keep it.
        auto* environment = new Environment(folder);
        handler->lpVtbl->Invoke(handler, S_OK, environment->as<ICoreWebView2Environment>());
        environment->release();
        handler->lpVtbl->Release(handler);
    });
    return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        standin::module = instance;
        // Attach logs "loaded". Detach reports leftover objects, handlers, tasks and timers, then
        // closes the log.
        log("loaded");
    } else if (reason == DLL_PROCESS_DETACH) {
        runtime().unload();
    }
    return TRUE;
}
