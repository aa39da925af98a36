# Runs one README sample: PROGRAM (with ARGUMENT when given) must end with exit status 0 and write
# nothing to standard error and, when EXPECTED names a file, write exactly that file's text to
# standard output.
#   cmake -DPROGRAM=... [-DARGUMENT=...] [-DEXPECTED=FILE] -P readme_check.cmake
set(Command "${PROGRAM}")
if(ARGUMENT)
  list(APPEND Command "${ARGUMENT}")
endif()
execute_process(COMMAND ${Command} RESULT_VARIABLE Rc OUTPUT_VARIABLE Out ERROR_VARIABLE Err)
message("${Out}")
if(NOT Rc STREQUAL "0")
  message(FATAL_ERROR "the sample ended with ${Rc}: ${Err}")
endif()
if(NOT Err STREQUAL "")
  message(FATAL_ERROR "the sample wrote to standard error: ${Err}")
endif()
if(EXPECTED)
  file(READ "${EXPECTED}" Want)
  if(NOT Out STREQUAL Want)
    message(FATAL_ERROR "the sample printed other than the README shows; the README shows:\n${Want}")
  endif()
endif()
