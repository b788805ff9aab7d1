#include "webview2_glue.h"

#include <shlwapi.h>

#include <cstdio>

#include "shell_policy.h"
#include "web_view_policy.h"

namespace quorvel::webview2 {
namespace {

// A string the web view allocated for its caller.
class TaskString {
  public:
    TaskString() = default;
    TaskString(const TaskString&) = delete;
    TaskString& operator=(const TaskString&) = delete;
    ~TaskString() { CoTaskMemFree(text_); }
    LPWSTR* out() { return &text_; }
    std::wstring_view view() const { return text_ != nullptr ? text_ : L""; }

  private:
    LPWSTR text_ = nullptr;
};

const HRESULT kFileNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

}  // namespace

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::string hresultText(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

std::string failureText(Step step, HRESULT result) {
    const std::string code = " (HRESULT " + hresultText(result) + ")";
    // The loader answers "file not found" at any step when no runtime is installed.
    if (result == kFileNotFound && step != Step::LoadLoader && step != Step::FindDataFolder) {
        return "the WebView2 Runtime is not installed" + code;
    }
    switch (step) {
        case Step::LoadLoader:
            return "cannot load the WebView2 loader, WebView2Loader.dll beside the program" + code;
        case Step::FindRuntime:
            return "cannot find the WebView2 Runtime" + code;
        case Step::FindDataFolder:
            return "cannot find the local application data folder" + code;
        case Step::CreateEnvironment:
            return "the WebView2 Runtime cannot start" + code;
        case Step::CreateController:
            return "the WebView2 Runtime cannot open the web view" + code;
    }
    return "the web view failed" + code;
}

std::wstring dataFolder(std::wstring_view localAppData, std::string_view productName) {
    std::wstring folder(localAppData);
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) {
        folder.pop_back();
    }
    return folder + L"\\" + widen(productName);
}

void clearRuntimeOverrides() {
    for (const wchar_t* name : kRuntimeOverrides) {
        SetEnvironmentVariableW(name, nullptr);
    }
}

HRESULT answerResourceRequest(const DocumentStore& documents, ICoreWebView2Environment* environment,
                              ICoreWebView2WebResourceRequestedEventArgs* args) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    HRESULT result = args->get_Request(&request);
    TaskString uri;
    if (SUCCEEDED(result)) {
        result = request->get_Uri(uri.out());
    }
    if (FAILED(result)) {
        return result;
    }
    const AppResponse answer = answerAppRequest(documents, narrow(uri.view()));
    ComPtr<IStream> body = adopt(SHCreateMemStream(
        reinterpret_cast<const BYTE*>(answer.body.data()), static_cast<UINT>(answer.body.size())));
    if (!body) {
        return E_OUTOFMEMORY;
    }
    const std::wstring headers = L"Content-Type: " + widen(answer.mediaType);
    ComPtr<ICoreWebView2WebResourceResponse> response;
    result = environment->CreateWebResourceResponse(
        body.Get(), answer.status, widen(answer.reason).c_str(), headers.c_str(), &response);
    if (FAILED(result)) {
        return result;
    }
    return args->put_Response(response.Get());
}

HRESULT decideNavigation(ICoreWebView2NavigationStartingEventArgs* args) {
    TaskString uri;
    const HRESULT result = args->get_Uri(uri.out());
    // An address that cannot be read is not one of the app's.
    if (FAILED(result) || !allowsNavigation(narrow(uri.view()), NavigationKind::Load)) {
        return args->put_Cancel(TRUE);
    }
    return S_OK;
}

HRESULT refuseNewWindow(ICoreWebView2NewWindowRequestedEventArgs* args) {
    return args->put_Handled(TRUE);
}

HRESULT refuseDownload(ICoreWebView2DownloadStartingEventArgs* args) {
    return args->put_Cancel(TRUE);
}

bool keepsContextMenuItem(std::wstring_view name) {
    static constexpr std::wstring_view kEditing[] = {
        L"undo", L"redo", L"cut", L"copy", L"paste", L"pasteAndMatchStyle", L"selectAll",
    };
    for (std::wstring_view kept : kEditing) {
        if (name == kept) {
            return true;
        }
    }
    return false;
}

HRESULT trimContextMenu(ICoreWebView2ContextMenuRequestedEventArgs* args) {
    ComPtr<ICoreWebView2ContextMenuTarget> target;
    BOOL editable = FALSE;
    HRESULT result = args->get_ContextMenuTarget(&target);
    if (SUCCEEDED(result)) {
        result = target->get_IsEditable(&editable);
    }
    ComPtr<ICoreWebView2ContextMenuItemCollection> items;
    if (SUCCEEDED(result) && editable) {
        result = args->get_MenuItems(&items);
    }
    if (FAILED(result) || !editable) {
        // Handled without a menu of our own: no menu shows at all.
        return args->put_Handled(TRUE);
    }
    UINT32 count = 0;
    items->get_Count(&count);
    // Backwards, so that removing an item leaves the indexes still to visit.
    bool separatorBelow = true;  // no separator at the end of the menu
    for (UINT32 index = count; index-- > 0;) {
        ComPtr<ICoreWebView2ContextMenuItem> item;
        TaskString name;
        COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind = COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND;
        if (FAILED(items->GetValueAtIndex(index, &item)) || FAILED(item->get_Kind(&kind)) ||
            FAILED(item->get_Name(name.out()))) {
            items->RemoveValueAtIndex(index);
            continue;
        }
        const bool separator = kind == COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR;
        if (separator ? separatorBelow : !keepsContextMenuItem(name.view())) {
            items->RemoveValueAtIndex(index);
            continue;
        }
        separatorBelow = separator;
    }
    // A separator left at the top of the menu.
    ComPtr<ICoreWebView2ContextMenuItem> first;
    COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind = COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND;
    if (SUCCEEDED(items->GetValueAtIndex(0, &first)) && SUCCEEDED(first->get_Kind(&kind)) &&
        kind == COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR) {
        items->RemoveValueAtIndex(0);
    }
    return S_OK;
}

}  // namespace quorvel::webview2
