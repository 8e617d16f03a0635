# Fails when docs/components.md differs from what the game's registry generates.
execute_process(COMMAND ${BINARY} --components-doc OUTPUT_VARIABLE generated RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "rollpath --components-doc failed (${result})")
endif()
file(READ ${DOC} committed)
if(NOT generated STREQUAL committed)
  message(FATAL_ERROR "docs/components.md is stale: run `build/rollpath --components-doc > docs/components.md`")
endif()
