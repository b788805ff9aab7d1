// Output files of the build-time tools, written whole or not at all.
#pragma once

#include <filesystem>
#include <string>

namespace quorvel::tools {

// Writes `content` to a temporary file beside `path`, checks that every byte
// reached the file (a full disk often shows only when the last buffered bytes
// are written, as the file is closed) and only then renames it into place.
// On failure `path` is left as it was, the temporary file is removed and
// *error says what failed.
bool writeFileWhole(const std::filesystem::path& path, const std::string& content,
                    std::string* error);

}  // namespace quorvel::tools
