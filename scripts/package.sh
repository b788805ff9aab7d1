#!/usr/bin/env bash
# Builds the program for users and writes its three packages, and nothing
# else, into build-packages/:
#   blackjack-quorvel_<version>_amd64.deb          Debian and Ubuntu (CPack's DEB generator)
#   blackjack-quorvel-<version>-windows-x64.zip    Windows: the release folder, to unpack anywhere
#   blackjack-quorvel-<version>-setup.exe          Windows: the installer, per user (NSIS)
# The version is the project's, from CMakeLists.txt. Installs what is missing
# first (scripts/setup.sh package); tests nothing (scripts/test.sh runs this
# script and then checks the packages).
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-packages

scripts/setup.sh package

# ---- Debian package, from the native build in build/ ---------------------------
# A new build folder is configured as the run command does, without tests;
# an existing one keeps its settings.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)"
rm -rf build/packages
(cd build && cpack --config CPackConfig.cmake)

# ---- Windows zip and installer, from build-windows/dist/ ----------------------
windows_options=()
[ -f build-windows/CMakeCache.txt ] || windows_options=(-DBUILD_TESTING=OFF)
scripts/build-windows.sh "${windows_options[@]}"
rm -rf build-windows/release
cmake --build build-windows --target windows-zip installer

rm -rf "$out"
mkdir -p "$out"
cp build/packages/*.deb build-windows/release/*.zip build-windows/release/*-setup.exe "$out"/
echo "package: in $out/:"
ls -l "$out"
