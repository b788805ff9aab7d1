#!/usr/bin/env bash
# Installs what is missing, checks the C++ style, builds everything and runs
# every test (host, engines, browser, real window, packaging) through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test

mapfile -t cpp_files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${cpp_files[@]}"; then
  echo "C++ style: run clang-format -i on the files above (.clang-format is the style)" >&2
  exit 1
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)"

# The Windows program, cross-built into build-windows/ and tested under Wine.
scripts/build-windows.sh

status=0
(cd build && ctest --output-on-failure "$@") || status=$?
(cd build-windows && ctest --output-on-failure "$@") || status=$?
exit $status
