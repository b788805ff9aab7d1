// COM glue of the Windows shell: what it answers to the web view's events and
// the texts of its failures. Kept apart from the window so that tests can
// drive it through fakes of the WebView2 interfaces. Windows only.
#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "documents.h"

namespace quorvel::webview2 {

using Microsoft::WRL::ComPtr;

// Takes over a reference the caller already owns. (MinGW-w64's
// ComPtr::Attach adds a reference of its own, so the object would leak.)
template <typename Interface>
ComPtr<Interface> adopt(Interface* object) {
    ComPtr<Interface> owner;
    *owner.GetAddressOf() = object;
    return owner;
}

// ComPtr::As needs __uuidof, which MinGW-w64 knows only for the system's own
// interfaces; the SDK's are asked for by their IID.
template <typename Interface>
HRESULT queryInterface(IUnknown* object, const IID& id, ComPtr<Interface>& out) {
    return object->QueryInterface(id, reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()));
}

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// "0x80070002": how an HRESULT is written in every message.
std::string hresultText(HRESULT result);

// What the shell was doing when the web view failed it.
enum class Step { LoadLoader, FindRuntime, FindDataFolder, CreateEnvironment, CreateController };

// One line, in words, with the HRESULT: the shell's error for a failure.
std::string failureText(Step step, HRESULT result);

// The web view's data folder: the product's own folder in the user's local
// application data, never beside the executable (which may sit in a folder
// the user cannot write).
std::wstring dataFolder(std::wstring_view localAppData, std::string_view productName);

// The runtime reads these from the environment to take browser arguments
// (a remote-debugging port among them), another data folder or a script
// debugger. The product takes none of them.
inline constexpr const wchar_t* kRuntimeOverrides[] = {
    L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
    L"WEBVIEW2_USER_DATA_FOLDER",
    L"WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER",
};
void clearRuntimeOverrides();

// Answers a request of the page from the packed documents (a 404 for an
// address outside the app's origin).
HRESULT answerResourceRequest(const DocumentStore& documents, ICoreWebView2Environment* environment,
                              ICoreWebView2WebResourceRequestedEventArgs* args);

// Cancels any navigation that would leave the app's origin.
HRESULT decideNavigation(ICoreWebView2NavigationStartingEventArgs* args);

// Marks the request handled without giving a window: window.open returns
// null and nothing opens.
HRESULT refuseNewWindow(ICoreWebView2NewWindowRequestedEventArgs* args);

// The program writes no files: every download is cancelled.
HRESULT refuseDownload(ICoreWebView2DownloadStartingEventArgs* args);

// The items of the web view's own context menu that stay, and only inside
// text and number fields: editing. Reload, save, print and the rest never
// show, so a right-click can neither throw the shoe away nor write a file.
bool keepsContextMenuItem(std::wstring_view name);
HRESULT trimContextMenu(ICoreWebView2ContextMenuRequestedEventArgs* args);

// A COM object for one of the web view's callback interfaces that calls a
// function. Created with a reference count of one, owned through ComPtr.
template <typename Interface, const IID& kInterfaceId, typename... Args>
class Callback final : public Interface {
  public:
    using Function = std::function<HRESULT(Args...)>;

    static ComPtr<Interface> make(Function function) {
        return adopt<Interface>(new Callback(std::move(function)));
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, kInterfaceId)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

  private:
    explicit Callback(Function function) : function_(std::move(function)) {}
    Function function_;
    std::atomic<ULONG> references_{1};
};

}  // namespace quorvel::webview2
