# Every third-party library the project links, as imported targets with one name each.
# All of them come from Debian packages installed by scripts/bootstrap.sh; the Windows build
# takes the same names from the prefix of scripts/mingw-deps.sh.

find_package(Threads REQUIRED)

if(QD_PLATFORM STREQUAL "windows")
  include(QuorinMingwDependencies)
  return()
endif()

find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(CURL REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(qd_asio INTERFACE)
target_include_directories(qd_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(qd_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(qd_asio INTERFACE Threads::Threads)
add_library(qd::asio ALIAS qd_asio)

add_library(qd::sodium ALIAS PkgConfig::SODIUM)
add_library(qd::brotli ALIAS PkgConfig::BROTLI)
add_library(qd::httplib ALIAS PkgConfig::HTTPLIB)

if(QD_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # Test images with known text: FreeType draws the font, libpng writes the file.
  find_package(Freetype REQUIRED)
  find_package(PNG REQUIRED)
endif()
if(QD_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
  find_package(nlohmann_json REQUIRED)
endif()
