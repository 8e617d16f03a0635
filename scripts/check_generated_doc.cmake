# Fails when a generated document (DOC) differs from what `BINARY ARGS` prints now.
# ARGS are the options, split at spaces; FAILED is said when the command fails, REMEDY how to
# bring the file up to date.
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${BINARY} ${args} OUTPUT_VARIABLE generated RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FAILED} (${result})")
endif()
file(READ ${DOC} committed)
if(NOT generated STREQUAL committed)
  get_filename_component(name ${DOC} NAME)
  message(FATAL_ERROR "docs/${name} is stale: run ${REMEDY}")
endif()
