// The window shell: the one platform layer of the host. It creates the
// configured window with its embedded web view, serves the packed documents
// to it and runs until the window is closed. Nothing else in the host touches
// a toolkit or web-view API.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app_config.h"

namespace quorvel {

class Shell {
  public:
    virtual ~Shell() = default;

    // Runs the application until its window is closed. Returns the shell's
    // error text when it cannot run, nullopt after a normal close.
    virtual std::optional<std::string> run(const AppConfig& config) = 0;

    // Shows the user a failure that stops the program, `message` being the
    // line the error stream has been given. A program started without a
    // console has no one reading that stream: a shell that may run so says it
    // on screen. The default shows nothing.
    virtual void showFailure(const std::string& message) { (void)message; }
};

// The shell of this platform: GTK + WebKitGTK on Linux, WebView2 on Windows.
std::unique_ptr<Shell> createPlatformShell();

}  // namespace quorvel
