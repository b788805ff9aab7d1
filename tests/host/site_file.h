// A file of the built site (the documents before packing), read whole; empty
// when it cannot be read.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace quorvel {

inline std::string readSiteFile(const std::string& name) {
    std::ifstream in(std::string(QUORVEL_SITE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

}  // namespace quorvel
