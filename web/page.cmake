# The browser page: index.html, index.js, index.wasm and index.data (the content, and the fonts cut
# down to the characters the game shows), all in the build folder.
set(web_dir "${CMAKE_SOURCE_DIR}/web")
set(font_dir "${CMAKE_BINARY_DIR}/fonts")
set(dejavu "/usr/share/fonts/truetype/dejavu")
file(GLOB_RECURSE web_text CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*.json" ${app_src} ${game_src} ${platform_src})

add_custom_command(OUTPUT "${font_dir}/DejaVuSans.ttf" "${font_dir}/DejaVuSans-Bold.ttf"
  COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/web_fonts.sh" "${font_dir}"
  DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web_fonts.sh" ${web_text}
  COMMENT "Cutting the fonts down to the game's characters")
add_custom_target(rollpath_web_fonts DEPENDS "${font_dir}/DejaVuSans.ttf" "${font_dir}/DejaVuSans-Bold.ttf")

add_executable(rollpath web/web_main.cpp)
set_target_properties(rollpath PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_link_libraries(rollpath PRIVATE rollpath_app)
add_dependencies(rollpath rollpath_web_fonts)
target_link_options(rollpath PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS']"
  "SHELL:--shell-file ${web_dir}/shell.html" "SHELL:--pre-js ${web_dir}/pre.js"
  "SHELL:--js-library ${web_dir}/rollpath_library.js" -lidbfs.js
  # Options that repeat are kept whole; CMake would otherwise drop all but the first.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${font_dir}/DejaVuSans.ttf@${dejavu}/DejaVuSans.ttf"
  "SHELL:--preload-file ${font_dir}/DejaVuSans-Bold.ttf@${dejavu}/DejaVuSans-Bold.ttf")
set_property(TARGET rollpath APPEND PROPERTY LINK_DEPENDS
  "${web_dir}/shell.html" "${web_dir}/pre.js" "${web_dir}/rollpath_library.js"
  "${font_dir}/DejaVuSans.ttf" "${font_dir}/DejaVuSans-Bold.ttf" ${web_text})
