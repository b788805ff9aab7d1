// Options of the web view's environment: the oldest runtime the shell works
// with (kMinimumRuntimeVersion), and the app's own URL scheme registered so
// that its one origin ("quorvel://app") is secure, keeps its own web storage
// and is the only origin that may load from it. Windows only.
#pragma once

#include <windows.h>
// windows.h first: the SDK's header relies on its types.
#include <WebView2.h>
#include <wrl/client.h>

namespace quorvel::webview2 {

Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> makeEnvironmentOptions();

}  // namespace quorvel::webview2
