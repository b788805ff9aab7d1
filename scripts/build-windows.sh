#!/usr/bin/env bash
# Cross-builds the Windows x86-64 program into build-windows/ with Debian's
# MinGW-w64. Everything the build takes from outside lands in build-windows/
# too, and nothing of it is committed:
#   - the WebView2 SDK, one pinned version of the NuGet package, installed by
#     Debian's NuGet client;
#   - Brotli's sources, Debian's own source package of the Brotli that the
#     native build uses, fetched by apt with a private sources list and state
#     folder (the system's apt configuration is never touched);
#   - the document packer, which runs at build time, from the native build in build/.
# scripts/setup.sh test installs the tools. Extra arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
mkdir -p "$out"

webview2_version=1.0.4314.35
# SHA-512 of Microsoft.Web.WebView2.1.0.4314.35.nupkg as the registry serves it.
webview2_sha512=70e6a256a3f7066407327c46a59cc034cdb6b545e0c9cae2b322478c818dcc868cb26f225e3ecac7e71e620f916d8c09b734f4d3da9f7054e872f54b63e7a433

# ---- WebView2 SDK -------------------------------------------------------------
sdk=$out/packages/Microsoft.Web.WebView2.$webview2_version
if [ ! -f "$sdk/build/native/include/WebView2.h" ]; then
  # Debian's NuGet client speaks only the registry's first protocol, which the
  # registry no longer serves; it installs the package from a local folder
  # once the package file has been fetched from the registry's package
  # content address and checked against its pinned digest.
  feed=$out/nuget-feed
  package=Microsoft.Web.WebView2.$webview2_version.nupkg
  mkdir -p "$feed"
  if [ ! -f "$feed/$package" ] || ! echo "$webview2_sha512  $feed/$package" | sha512sum -c --status; then
    echo "build-windows: fetching the WebView2 SDK $webview2_version"
    curl -fsSL --retry 3 -o "$feed/$package.part" \
      "https://api.nuget.org/v3-flatcontainer/microsoft.web.webview2/$webview2_version/microsoft.web.webview2.$webview2_version.nupkg"
    if ! echo "$webview2_sha512  $feed/$package.part" | sha512sum -c --status; then
      echo "build-windows: the WebView2 package does not match its pinned SHA-512" >&2
      exit 1
    fi
    mv "$feed/$package.part" "$feed/$package"
  fi
  rm -rf "$sdk"
  nuget install Microsoft.Web.WebView2 -Version "$webview2_version" -Source "$feed" \
    -OutputDirectory "$out/packages" -NonInteractive -NoCache -Verbosity quiet
fi

# ---- Brotli sources -------------------------------------------------------------
brotli_version=$(dpkg-query -W -f='${source:Version}' libbrotli-dev)
brotli=$out/sources/brotli-$brotli_version
if [ ! -f "$brotli/c/include/brotli/decode.h" ]; then
  apt_dir=$out/apt
  mkdir -p "$apt_dir"/{lists/partial,archives/partial,etc/apt.conf.d,etc/preferences.d,etc/sources.list.d}
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  cat > "$apt_dir/etc/sources.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main
LIST
  apt_private=(
    -o "Dir::Etc::SourceList=$apt_dir/etc/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/etc/sources.list.d"
    -o "Dir::Etc::Parts=$apt_dir/etc/apt.conf.d"
    -o "Dir::Etc::PreferencesParts=$apt_dir/etc/preferences.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir" -o "Dir::Cache::Archives=$apt_dir/archives"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
    -o APT::Sandbox::User=root
  )
  echo "build-windows: fetching Debian's Brotli sources $brotli_version"
  apt-get -q "${apt_private[@]}" update >/dev/null
  mkdir -p "$out/sources"
  work=$(mktemp -d "$out/sources/fetch.XXXXXX")
  # The Brotli of the native build when Debian still has its sources, else the
  # newest version a mirror actually serves: a mirror may list a security
  # update's sources and still answer 404 for them.
  (cd "$work" && { apt-get -q "${apt_private[@]}" source "brotli=$brotli_version" ||
                   for version in $(apt-cache "${apt_private[@]}" showsrc brotli |
                                      awk '/^Version:/ { print $2 }' | sort -V -r -u); do
                     apt-get -q "${apt_private[@]}" source "brotli=$version" && break
                   done; } >/dev/null)
  rm -rf "$brotli"
  mv "$work"/brotli-*/ "$brotli"
  rm -rf "$work"
fi

# ---- the native packer ----------------------------------------------------------
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build --parallel "$(nproc)" --target pack_documents >/dev/null

# ---- the Windows build ----------------------------------------------------------
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQUORVEL_PACKER="$root/build/pack_documents" \
  -DQUORVEL_BROTLI_SOURCE_DIR="$brotli" \
  -DQUORVEL_WEBVIEW2_SDK_DIR="$sdk" "$@" >/dev/null
cmake --build "$out" --parallel "$(nproc)"
