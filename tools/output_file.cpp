#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace quorvel::tools {

namespace fs = std::filesystem;

bool writeFileWhole(const fs::path& path, const std::string& content, std::string* error) {
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            *error = "cannot create " + path.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    const fs::path temporary = path.string() + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
        *error = "cannot open " + temporary.string() + ": " + std::strerror(errno);
        return false;
    }
    errno = 0;
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (out.fail()) {
        const int cause = errno;
        *error = "cannot write " + path.string() +
                 (cause != 0 ? ": " + std::string(std::strerror(cause)) : "");
        fs::remove(temporary, ec);
        return false;
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        *error = "cannot write " + path.string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace quorvel::tools
