# The tools that run during a cross build (embed_assets) are built for the build machine by a
# nested build of this same project with the host compiler and Debian's libraries, and are seen
# here as imported executables under their usual names.
include(ExternalProject)

set(qd_host_tools_dir "${PROJECT_BINARY_DIR}/host-tools")
set(qd_embed_assets "${qd_host_tools_dir}/tools/embed_assets/embed_assets")

ExternalProject_Add(qd_host_tools
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${qd_host_tools_dir}"
  CMAKE_GENERATOR "${CMAKE_GENERATOR}"
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DCMAKE_CXX_COMPILER=g++
    -DQD_HOST_TOOLS_ONLY=ON
    -DQD_BUILD_TESTS=OFF
    -DQD_BUILD_BENCHMARKS=OFF
    -DQD_WARNINGS_AS_ERRORS=${QD_WARNINGS_AS_ERRORS}
  BUILD_COMMAND "${CMAKE_COMMAND}" --build "${qd_host_tools_dir}" --target embed_assets
  BUILD_BYPRODUCTS "${qd_embed_assets}"
  INSTALL_COMMAND ""
  # The nested build decides itself what is out of date.
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD OFF)

add_executable(embed_assets IMPORTED GLOBAL)
set_target_properties(embed_assets PROPERTIES IMPORTED_LOCATION "${qd_embed_assets}")
add_dependencies(embed_assets qd_host_tools)
