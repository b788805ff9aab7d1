// Automation channel of the test build of the host only (QUORVEL_TEST_HOOKS);
// the product executable is built without it. Reports on standard output
//   window <X11 window id>     once the window is realized
//   load <event> <monotonic ns> at each step of the page load
//   painted <monotonic ns>     at the first frame drawn after the page loaded
//   <decision>                 each decision of the shell as it is taken
//                              ("navigation refused <uri>", "context-menu none",
//                              "download refused <uri>", ...; see shell_gtk.cpp)
//   download ended <how>       "cancelled", "failed <reason>" or "written <file>"
//   key <name> <monotonic ns> <X time ms>   while frames are reported: a key
//                              press as it reaches the window
//   drawn <monotonic ns>       while frames are reported: each later frame drawn
// and reads commands, one per line, from standard input:
//   eval <script>              evaluates the script in the page; answers
//                              "result <JSON>" or "error <message>"
//   frames on | frames off     starts or stops the reports of keys and frames;
//                              answers with the command itself
//   close                      closes the window as its close button would
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace quorvel::test_hooks {

void attach(GtkWindow* window, WebKitWebView* view);

// Writes one line on the automation channel.
void report(const std::string& line);

}  // namespace quorvel::test_hooks
