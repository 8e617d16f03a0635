# The browser build's libraries, made by scripts/web_deps.sh: SDL2, FreeType and SDL2_ttf compiled
# to static wasm libraries, and the header-only libraries linked in by folder.
set(ROLLPATH_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Where scripts/web_deps.sh put the libraries")
if(NOT EXISTS "${ROLLPATH_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${ROLLPATH_WEB_DEPS}: run scripts/web_deps.sh (make web does)")
endif()

# Exceptions carry scene errors; the toolchain lacks a few C++20 library parts (platform/compat),
# and its compiler finds coroutines under std::experimental only, with a warning at each one.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/platform/compat")

function(rollpath_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} INTERFACE "${ROLLPATH_WEB_DEPS}/include")
  if(ARGN)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

rollpath_web_library(nlohmann_json::nlohmann_json)
rollpath_web_library(glm::glm)
rollpath_web_library(SDL2::SDL2 "${ROLLPATH_WEB_DEPS}/lib/libSDL2.a")
rollpath_web_library(SDL2_ttf::SDL2_ttf "${ROLLPATH_WEB_DEPS}/lib/libSDL2_ttf.a"
  "${ROLLPATH_WEB_DEPS}/lib/libfreetype.a" SDL2::SDL2)
