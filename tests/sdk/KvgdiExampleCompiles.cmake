# The usage example at the top of kvgdi.h, as a C99 client would paste it into a function of its
# own with the two SDK headers and nothing else included. Run with -P; the example's indented
# lines (" *     ...") are taken from HEADER, and the compile must succeed without a warning.
#   HEADER    kvgdi.h           TESSEL_INCLUDE, KVGDI_INCLUDE  the folders of the two headers
#   COMPILER  the C compiler    OUT                            the generated source file
file(STRINGS "${HEADER}" lines)
set(example "")
set(inside FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^ \\*     (.*)$")
    string(APPEND example "    ${CMAKE_MATCH_1}\n")
    set(inside TRUE)
  elseif(inside)
    break()
  endif()
endforeach()
if(example STREQUAL "")
  message(FATAL_ERROR "no usage example in ${HEADER}")
endif()
file(WRITE "${OUT}" "#include \"Tessel.h\"\n#include \"kvgdi.h\"\n\nvoid example(void);\nvoid example(void) {\n${example}}\n")
# The example's one result is for the reader to use as he likes.
execute_process(
  COMMAND "${COMPILER}" -std=c99 -pedantic-errors -Wall -Wextra -Werror -Wno-unused-variable -fsyntax-only
          "-I${TESSEL_INCLUDE}" "-I${KVGDI_INCLUDE}" "${OUT}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the usage example of ${HEADER} does not compile as C99:\n${output}")
endif()
