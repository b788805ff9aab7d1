// SHA-256 (FIPS 180-4), used at build time to pin the inline code of the main
// document in its Content-Security-Policy.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::tools {

std::array<std::uint8_t, 32> sha256(std::string_view data);

// Standard base64 with padding, as CSP hash sources are written.
std::string base64(const std::uint8_t* data, std::size_t size);

}  // namespace quorvel::tools
