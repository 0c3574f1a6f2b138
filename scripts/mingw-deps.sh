#!/usr/bin/env bash
# The Windows build's third-party libraries, from Debian and nothing else: googletest, libsodium,
# brotli, spdlog and ICU's common library cross-built with mingw-w64 from Debian's source
# packages, the full single-header cpp-httplib from its source package, and asio and fmt
# (header-only) copied from the installed Linux packages. Everything lands in one prefix
# (include/, lib/).
#
# spdlog is compiled rather than header-only: in header-only mode every source that logs would
# include <windows.h>, whose macros (WM_CLOSE, VK_SPACE...) rewrite the platform facade's
# constants of the same names.
#
# The source packages are the very versions of the Linux packages that scripts/bootstrap.sh
# installs, so both builds run the same library code. The prefix is cached per machine under
# ${QD_DEPS_CACHE:-/var/cache/quorin-dock}, keyed by those versions, the compiler's and this
# recipe's, so that fresh clones on the same machine reuse it; build/mingw-deps links to it.
# A second run fetches and compiles nothing. The prefix is built in a temporary folder and
# renamed into place, so an interrupted run never leaves half a cache.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache_root="${QD_DEPS_CACHE:-/var/cache/quorin-dock}"
jobs="${QD_DEPS_JOBS:-3}"
link="$root/build/mingw-deps"
toolchain="$root/cmake/mingw-w64.cmake"
host=x86_64-w64-mingw32

# Source package <- the Linux package whose source version is used.
source_packages=(googletest libsodium brotli cpp-httplib icu spdlog)
declare -A linux_package=(
  [googletest]=libgtest-dev [libsodium]=libsodium-dev [brotli]=libbrotli-dev
  [cpp-httplib]=libcpp-httplib-dev [icu]=libicu-dev [spdlog]=libspdlog-dev)
# Copied as they are; their versions are part of the key too.
header_packages=(libasio-dev libfmt-dev)
compiler_packages=(g++-mingw-w64-x86-64-posix)

installed_version() {
  dpkg-query -W -f="\${$1}" "$2" 2>/dev/null ||
    { echo "mingw-deps: $2 is not installed; run scripts/bootstrap.sh first" >&2; exit 1; }
}

declare -A version
manifest=""
for pkg in "${source_packages[@]}"; do
  version[$pkg]="$(installed_version source:Version "${linux_package[$pkg]}")"
  manifest+="source $pkg ${version[$pkg]}"$'\n'
done
for pkg in "${header_packages[@]}" "${compiler_packages[@]}"; do
  manifest+="package $pkg $(installed_version Version "$pkg")"$'\n'
done
recipe="$(cat "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -c1-16)"
manifest+="recipe $recipe"$'\n'
key="$(printf '%s' "$manifest" | sha256sum | cut -c1-16)"
prefix="$cache_root/mingw-deps-$key"

publish() {
  mkdir -p "$(dirname "$link")"
  if [ -e "$link" ] && [ ! -L "$link" ]; then rm -rf "$link"; fi
  # A new link renamed over the old one: readers see the old prefix or the new one, never none.
  ln -sfn "$prefix" "$link.new"
  mv -T "$link.new" "$link"
}

if [ -d "$prefix" ]; then
  publish
  exit 0
fi

mkdir -p "$cache_root"
# One build per machine at a time; whoever waited finds the prefix ready.
exec 9>"$cache_root/.mingw-deps.lock"
flock 9
if [ -d "$prefix" ]; then
  publish
  exit 0
fi

if ! apt-get source --only-source -s -q googletest >/dev/null 2>&1; then
  echo "mingw-deps: apt has no source packages (no deb-src entry); run scripts/bootstrap.sh first" >&2
  exit 1
fi

scratch="$(mktemp -d "$cache_root/.mingw-deps-build.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
stage="$scratch/prefix"
mkdir -p "$scratch/src" "$scratch/build" "$stage/include" "$stage/lib"
log="$scratch/log"

# Runs one step with its output in the log; on failure shows the end of the log.
step() {
  local name="$1" started=$SECONDS; shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "mingw-deps: $name failed" >&2
    exit 1
  fi
  echo "mingw-deps: $name ($((SECONDS - started)) s)"
}

fetch() {
  cd "$scratch/src"
  local pkg
  for pkg in "${source_packages[@]}"; do
    apt-get source --only-source -q -o APT::Sandbox::User=root "$pkg=${version[$pkg]}"
  done
}

unpacked() { echo "$scratch/src/$1-$(echo "${version[$1]}" | sed -E 's/^[0-9]+://; s/-[^-]+$//')"; }

cmake_static() {  # source-dir build-name [cmake args...]
  local src="$1" build="$scratch/build/$2"; shift 2
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$stage" "$@"
}

build_googletest() {
  local src; src="$(unpacked googletest)"
  cmake_static "$src" googletest -DINSTALL_GTEST=ON
  cmake --build "$scratch/build/googletest" -j"$jobs"
  cmake --install "$scratch/build/googletest"
}

build_libsodium() {
  local src; src="$(unpacked libsodium)"
  cd "$src"
  autoreconf -fi
  # No stack protector: it would need libssp's DLL beside the executable.
  ./configure --host="$host" CC="$host-gcc-posix" CFLAGS="-O2" --prefix="$stage" \
    --disable-shared --enable-static --disable-ssp --disable-dependency-tracking
  make -j"$jobs"
  make install
}

build_brotli() {
  local src lib; src="$(unpacked brotli)"
  cmake_static "$src" brotli -DBROTLI_DISABLE_TESTS=ON
  cmake --build "$scratch/build/brotli" -j"$jobs" \
    --target brotlicommon-static brotlienc-static brotlidec-static
  for lib in common enc dec; do
    cp "$scratch/build/brotli/libbrotli$lib-static.a" "$stage/lib/libbrotli$lib.a"
  done
  cp -r "$src/c/include/brotli" "$stage/include/"
}

build_httplib() {
  cp "$(unpacked cpp-httplib)/httplib.h" "$stage/include/"
}

# Only ICU's common library (case mapping lives there) and the stub data library: the root
# locale's case mapping needs no data file.
build_icu() {
  local src; src="$(unpacked icu)/source"
  mkdir -p "$scratch/icu-project"
  cat >"$scratch/icu-project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(icu_common CXX)
set(CMAKE_CXX_STANDARD 17)
file(STRINGS "${ICU_SOURCE}/common/sources.txt" common_sources)
list(TRANSFORM common_sources PREPEND "${ICU_SOURCE}/common/")
add_library(icuuc STATIC ${common_sources})
add_library(icudata STATIC "${ICU_SOURCE}/stubdata/stubdata.cpp")
foreach(lib icuuc icudata)
  target_include_directories(${lib} PRIVATE "${ICU_SOURCE}/common")
  target_compile_definitions(${lib} PRIVATE U_STATIC_IMPLEMENTATION)
  target_compile_options(${lib} PRIVATE -w)
endforeach()
target_compile_definitions(icuuc PRIVATE U_COMMON_IMPLEMENTATION)
install(TARGETS icuuc icudata ARCHIVE DESTINATION lib)
install(DIRECTORY "${ICU_SOURCE}/common/unicode" DESTINATION include)
EOF
  cmake_static "$scratch/icu-project" icu -DICU_SOURCE="$src"
  cmake --build "$scratch/build/icu" -j"$jobs"
  cmake --install "$scratch/build/icu"
}

copy_header_only() {
  cp -r /usr/include/asio /usr/include/asio.hpp /usr/include/fmt "$stage/include/"
}

# spdlog's own sources of its compiled library, on the header-only fmt above (Debian's spdlog is
# patched for an external fmt); fmt.cpp is only for the fmt bundled upstream.
build_spdlog() {
  local src; src="$(unpacked spdlog)"
  cp -r "$src/include/spdlog" "$stage/include/"
  mkdir -p "$scratch/spdlog-project"
  cat >"$scratch/spdlog-project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(spdlog_compiled CXX)
set(CMAKE_CXX_STANDARD 17)
add_library(spdlog STATIC)
foreach(name spdlog stdout_sinks color_sinks file_sinks async cfg)
  target_sources(spdlog PRIVATE "${SPDLOG_SOURCE}/src/${name}.cpp")
endforeach()
target_include_directories(spdlog PRIVATE "${DEPS_INCLUDE}")
target_compile_definitions(spdlog PRIVATE SPDLOG_COMPILED_LIB FMT_HEADER_ONLY)
install(TARGETS spdlog ARCHIVE DESTINATION lib)
EOF
  cmake_static "$scratch/spdlog-project" spdlog -DSPDLOG_SOURCE="$src" -DDEPS_INCLUDE="$stage/include"
  cmake --build "$scratch/build/spdlog" -j"$jobs"
  cmake --install "$scratch/build/spdlog"
}

step "fetching the source packages" fetch
step "googletest ${version[googletest]}" build_googletest
step "libsodium ${version[libsodium]}" build_libsodium
step "brotli ${version[brotli]}" build_brotli
step "cpp-httplib ${version[cpp-httplib]} (single header)" build_httplib
step "icu ${version[icu]} (common library, stub data)" build_icu
step "asio, fmt (header-only)" copy_header_only
step "spdlog ${version[spdlog]}" build_spdlog
printf '%s' "$manifest" >"$stage/VERSIONS"

mv -T "$stage" "$prefix"
publish
echo "mingw-deps: ready in $prefix"
