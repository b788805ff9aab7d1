// Assembly of the main document from its template: inline style and script
// elements are filled from their source files and the page's
// Content-Security-Policy is written with a hash for every inline block.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::tools {

// Reads a file of the user-interface folder by its relative name; nullopt when
// it cannot be read.
using SourceReader = std::function<std::optional<std::string>(const std::string& name)>;

// Template markers:
//   <style data-inline="style/x.css"></style>   -> <style data-source="style/x.css">...</style>
//   <script data-inline="app/x.js"></script>    -> <script data-source="app/x.js">...</script>
//   <!-- @content-security-policy -->           -> <meta http-equiv="Content-Security-Policy" ...>
// A style's text comes from readStyle; a script's from readScript, which the
// packer points at the bundle built from the module the marker names.
// Returns the finished document, or nullopt with *error set.
std::optional<std::string> assembleMainDocument(std::string_view templateText,
                                                const SourceReader& readStyle,
                                                const SourceReader& readScript, std::string* error);

// The policy for the given hash sources ("sha256-..." without quotes).
std::string contentSecurityPolicy(const std::string& scriptHashes, const std::string& styleHashes);

}  // namespace quorvel::tools
