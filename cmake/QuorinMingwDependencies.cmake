# The Windows build's libraries, under the same target names as on Linux, from the prefix that
# scripts/mingw-deps.sh cross-builds from Debian's source packages. Everything is linked
# statically; asio and fmt are header-only. libcurl is not needed: only the simulated
# desktop uses it.

set(qd_default_deps "${PROJECT_SOURCE_DIR}/build/mingw-deps")
set(QD_MINGW_DEPS "${qd_default_deps}" CACHE PATH
    "Prefix of the cross-built Windows libraries (made by scripts/mingw-deps.sh)")
if(QD_MINGW_DEPS STREQUAL qd_default_deps)
  # The script answers at once from the machine's cache, and builds the libraries only when the
  # packages or its recipe changed (minutes, once per machine).
  message(STATUS "Windows libraries: scripts/mingw-deps.sh")
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/mingw-deps.sh" RESULT_VARIABLE qd_deps_result)
  if(NOT qd_deps_result EQUAL 0)
    message(FATAL_ERROR "scripts/mingw-deps.sh failed; scripts/bootstrap.sh installs what it needs.")
  endif()
endif()
if(NOT EXISTS "${QD_MINGW_DEPS}/VERSIONS")
  message(FATAL_ERROR "The Windows libraries are missing from ${QD_MINGW_DEPS}: "
                      "run scripts/mingw-deps.sh (it caches them for this machine).")
endif()
# Configure again when the script publishes another prefix.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QD_MINGW_DEPS}/VERSIONS")
set(qd_deps_include "${QD_MINGW_DEPS}/include")
set(qd_deps_lib "${QD_MINGW_DEPS}/lib")

# One imported static library from the prefix.
function(qd_mingw_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${qd_deps_lib}/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${qd_deps_include}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${qd_deps_include}")
endfunction()

# One header-only library from the prefix.
function(qd_mingw_headers target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${qd_deps_include}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${qd_deps_include}")
endfunction()

qd_mingw_headers(qd::asio)
# _WIN32_WINNT: asio's sockets for Windows 10 and later, in every target that uses them.
# ASIO_HAS_PTHREADS: one kind of threads and locks in every source. Left to itself, asio picks
# winpthreads when <pthread.h> came before it (any of <thread>, <mutex>...) and Win32 threads
# otherwise, so two sources of one program compile its header-only internals two ways and the
# linker keeps one copy of each: an io_context then starts its timer thread as a pthread and
# joins it as a Win32 thread handle, and waits for ever on whatever object that number names.
target_compile_definitions(qd::asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED _WIN32_WINNT=0x0A00
                                              ASIO_HAS_PTHREADS)
target_link_libraries(qd::asio INTERFACE Threads::Threads ws2_32 mswsock)

qd_mingw_headers(fmt::fmt)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)

# spdlog is compiled, not header-only: header-only, it would bring <windows.h> into every source
# that logs, and that header's macros rewrite the platform facade's constants (WM_CLOSE...).
# Debian's spdlog is configured for an external fmt (its tweakme.h), which is fmt::fmt above.
qd_mingw_library(spdlog::spdlog libspdlog.a)
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_COMPILED_LIB)
target_link_libraries(spdlog::spdlog INTERFACE fmt::fmt)

qd_mingw_headers(qd::httplib)
target_link_libraries(qd::httplib INTERFACE ws2_32)

# libsodium's random bytes come from advapi32's RtlGenRandom.
qd_mingw_library(qd::sodium libsodium.a)
target_compile_definitions(qd::sodium INTERFACE SODIUM_STATIC)
target_link_libraries(qd::sodium INTERFACE advapi32)

qd_mingw_library(qd_brotlicommon libbrotlicommon.a)
qd_mingw_library(qd_brotlienc libbrotlienc.a)
qd_mingw_library(qd_brotlidec libbrotlidec.a)
target_link_libraries(qd_brotlienc INTERFACE qd_brotlicommon)
target_link_libraries(qd_brotlidec INTERFACE qd_brotlicommon)
add_library(qd::brotli INTERFACE IMPORTED GLOBAL)
target_link_libraries(qd::brotli INTERFACE qd_brotlienc qd_brotlidec)

# ICU's common library with the stub data library: the root locale's case mapping needs no data.
qd_mingw_library(ICU::data libicudata.a)
qd_mingw_library(ICU::uc libicuuc.a)
target_compile_definitions(ICU::uc INTERFACE U_STATIC_IMPLEMENTATION)
target_link_libraries(ICU::uc INTERFACE ICU::data)

if(QD_BUILD_TESTS)
  qd_mingw_library(GTest::gtest libgtest.a)
  qd_mingw_library(GTest::gtest_main libgtest_main.a)
  qd_mingw_library(GTest::gmock libgmock.a)
  qd_mingw_library(GTest::gmock_main libgmock_main.a)
  target_link_libraries(GTest::gtest INTERFACE Threads::Threads)
  target_link_libraries(GTest::gtest_main INTERFACE GTest::gtest)
  target_link_libraries(GTest::gmock INTERFACE GTest::gtest)
  target_link_libraries(GTest::gmock_main INTERFACE GTest::gmock)
endif()
