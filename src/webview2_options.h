// Options of the web view's environment: the oldest runtime the shell works
// with, and the app's own URL scheme registered so that its one origin
// ("quorvel://app") is secure and keeps its own web storage. Windows only.
#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>
#include <wrl/client.h>

namespace quorvel::webview2 {

// Custom scheme registration came with this runtime.
inline constexpr const wchar_t* kMinimumRuntimeVersion = L"101.0.1210.39";

Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> makeEnvironmentOptions();

}  // namespace quorvel::webview2
