#include "webview2_options.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "app_config.h"
#include "webview2_glue.h"

namespace quorvel::webview2 {
namespace {

// Strings handed to the runtime are its to free.
HRESULT copyForCaller(const std::wstring& text, LPWSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (*out == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::memcpy(*out, text.c_str(), bytes);
    return S_OK;
}

// Reference counting and QueryInterface over the interfaces a class lists.
template <typename Self, typename... Interfaces>
class ComObject : public Interfaces... {
  public:
    virtual ~ComObject() = default;

  protected:
    template <typename Interface>
    bool offer(REFIID id, const IID& interfaceId, void** object) {
        if (!IsEqualIID(id, interfaceId)) {
            return false;
        }
        *object = static_cast<Interface*>(static_cast<Self*>(this));
        static_cast<Self*>(this)->AddRef();
        return true;
    }
    ULONG addReference() { return ++references_; }
    ULONG release() {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

  private:
    std::atomic<ULONG> references_{1};
};

class SchemeRegistration final
    : public ComObject<SchemeRegistration, ICoreWebView2CustomSchemeRegistration> {
  public:
    explicit SchemeRegistration(std::wstring scheme) : scheme_(std::move(scheme)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (offer<ICoreWebView2CustomSchemeRegistration>(id, IID_IUnknown, object) ||
            offer<ICoreWebView2CustomSchemeRegistration>(
                id, IID_ICoreWebView2CustomSchemeRegistration, object)) {
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return addReference(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override {
        return copyForCaller(scheme_, name);
    }
    HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* value) override {
        return report(treatAsSecure_, value);
    }
    HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL value) override {
        treatAsSecure_ = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
        if (count == nullptr || origins == nullptr) {
            return E_POINTER;
        }
        *count = 0;
        *origins = static_cast<LPWSTR*>(CoTaskMemAlloc(allowedOrigins_.size() * sizeof(LPWSTR)));
        if (*origins == nullptr && !allowedOrigins_.empty()) {
            return E_OUTOFMEMORY;
        }
        for (const std::wstring& origin : allowedOrigins_) {
            const HRESULT result = copyForCaller(origin, &(*origins)[*count]);
            if (FAILED(result)) {
                for (UINT32 i = 0; i < *count; ++i) {
                    CoTaskMemFree((*origins)[i]);
                }
                CoTaskMemFree(*origins);
                *origins = nullptr;
                *count = 0;
                return result;
            }
            ++*count;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32 count, LPCWSTR* origins) override {
        if (count > 0 && origins == nullptr) {
            return E_POINTER;
        }
        allowedOrigins_.assign(origins, origins + count);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* value) override {
        return report(hasAuthority_, value);
    }
    HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL value) override {
        hasAuthority_ = value;
        return S_OK;
    }

  private:
    static HRESULT report(BOOL value, BOOL* out) {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = value;
        return S_OK;
    }
    std::wstring scheme_;
    std::vector<std::wstring> allowedOrigins_;
    BOOL treatAsSecure_ = FALSE;
    BOOL hasAuthority_ = FALSE;
};

class EnvironmentOptions final
    : public ComObject<EnvironmentOptions, ICoreWebView2EnvironmentOptions,
                       ICoreWebView2EnvironmentOptions4> {
  public:
    EnvironmentOptions() {
        ComPtr<ICoreWebView2CustomSchemeRegistration> scheme =
            adopt<ICoreWebView2CustomSchemeRegistration>(new SchemeRegistration(widen(kAppScheme)));
        scheme->put_TreatAsSecure(TRUE);
        // "quorvel://app": the host is part of the origin, as on every platform.
        scheme->put_HasAuthorityComponent(TRUE);
        // Only the app's own page may load from the scheme; another origin's
        // request for it (a page the app never shows) is not even made.
        const std::wstring origin = widen(kAppOrigin);
        LPCWSTR origins[] = {origin.c_str()};
        scheme->SetAllowedOrigins(1, origins);
        schemes_.push_back(scheme);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (offer<ICoreWebView2EnvironmentOptions>(id, IID_IUnknown, object) ||
            offer<ICoreWebView2EnvironmentOptions>(id, IID_ICoreWebView2EnvironmentOptions,
                                                   object) ||
            offer<ICoreWebView2EnvironmentOptions4>(id, IID_ICoreWebView2EnvironmentOptions4,
                                                    object)) {
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return addReference(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    // No browser arguments, no language of our own: the runtime's defaults.
    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
        return copyForCaller(L"", value);
    }
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
        return copyForCaller(L"", value);
    }
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
        return copyForCaller(kMinimumRuntimeVersion, value);
    }
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        *value = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
        UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override {
        if (count == nullptr || registrations == nullptr) {
            return E_POINTER;
        }
        auto* array = static_cast<ICoreWebView2CustomSchemeRegistration**>(
            CoTaskMemAlloc(schemes_.size() * sizeof(ICoreWebView2CustomSchemeRegistration*)));
        if (array == nullptr) {
            return E_OUTOFMEMORY;
        }
        for (std::size_t i = 0; i < schemes_.size(); ++i) {
            array[i] = schemes_[i].Get();
            array[i]->AddRef();
        }
        *count = static_cast<UINT32>(schemes_.size());
        *registrations = array;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    SetCustomSchemeRegistrations(UINT32, ICoreWebView2CustomSchemeRegistration**) override {
        return E_NOTIMPL;
    }

  private:
    std::vector<ComPtr<ICoreWebView2CustomSchemeRegistration>> schemes_;
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> makeEnvironmentOptions() {
    return adopt<ICoreWebView2EnvironmentOptions>(new EnvironmentOptions());
}

}  // namespace quorvel::webview2
