# Every third-party library the dock links, as imported targets with one name each.
# All of them come from Debian packages installed by scripts/bootstrap.sh; the Windows build
# takes the same names from the prefix of scripts/mingw-deps.sh.

find_package(Threads REQUIRED)

if(QD_PLATFORM STREQUAL "windows")
  include(QuorinMingwDependencies)
  return()
endif()

find_package(PkgConfig REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(CURL REQUIRED)  # its header only: the simulated desktop opens libcurl at run time
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(qd_asio INTERFACE)
target_include_directories(qd_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(qd_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(qd_asio INTERFACE Threads::Threads)
add_library(qd::asio ALIAS qd_asio)

# fmt and spdlog are compiled into the program from their Debian headers (cmake/libraries): as
# shared libraries they were two more objects to load, and some 1 600 symbols to bind, at every
# start. The targets keep the names the packages give them.
find_path(FMT_INCLUDE_DIR fmt/format-inl.h REQUIRED)
find_path(SPDLOG_INCLUDE_DIR spdlog/spdlog-inl.h REQUIRED)
add_library(qd_fmt STATIC "${CMAKE_CURRENT_LIST_DIR}/libraries/fmt.cpp")
target_include_directories(qd_fmt SYSTEM PUBLIC ${FMT_INCLUDE_DIR})
add_library(qd_spdlog STATIC "${CMAKE_CURRENT_LIST_DIR}/libraries/spdlog.cpp")
target_include_directories(qd_spdlog SYSTEM PUBLIC ${SPDLOG_INCLUDE_DIR})
target_compile_definitions(qd_spdlog PUBLIC SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL)
target_link_libraries(qd_spdlog PUBLIC qd_fmt Threads::Threads)
add_library(fmt::fmt ALIAS qd_fmt)
add_library(spdlog::spdlog ALIAS qd_spdlog)

# libsodium is linked in statically for the same reason (nearly 200 symbols bound at every start).
# (ICU stays shared: its common library alone would reach its 30 MB of data through a copy made
# at every start. The program opens it at the first case mapping, src/text, not at its start.)
find_library(SODIUM_STATIC_LIBRARY libsodium.a REQUIRED)
add_library(qd_sodium STATIC IMPORTED)
set_target_properties(qd_sodium PROPERTIES IMPORTED_LOCATION "${SODIUM_STATIC_LIBRARY}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${SODIUM_INCLUDE_DIRS}")
add_library(qd::sodium ALIAS qd_sodium)
# Brotli too: its decoder and common library were two more objects to load at every start.
add_library(qd_brotli INTERFACE)
foreach(part IN ITEMS brotlienc brotlidec brotlicommon)
  find_library(BROTLI_${part}_STATIC_LIBRARY lib${part}.a REQUIRED)
  add_library(qd_${part} STATIC IMPORTED)
  set_target_properties(qd_${part} PROPERTIES IMPORTED_LOCATION "${BROTLI_${part}_STATIC_LIBRARY}")
  target_link_libraries(qd_brotli INTERFACE qd_${part})
endforeach()
target_include_directories(qd_brotli INTERFACE ${BROTLI_INCLUDE_DIRS})
add_library(qd::brotli ALIAS qd_brotli)
add_library(qd::httplib ALIAS PkgConfig::HTTPLIB)

# The libraries of the tests and benchmarks alone are looked for where those targets are added
# (tests/, bench/), so that a build without them never needs them and none can miss one.
