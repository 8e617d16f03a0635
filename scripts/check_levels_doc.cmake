# Fails when docs/levels.md differs from the level table the playing bot measures.
execute_process(COMMAND ${BINARY} --autoplay --all --report markdown OUTPUT_VARIABLE generated RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "rollpath --autoplay --all --report markdown failed (${result}): a level is lost")
endif()
file(READ ${DOC} committed)
if(NOT generated STREQUAL committed)
  message(FATAL_ERROR "docs/levels.md is stale: run `make levels-doc`")
endif()
