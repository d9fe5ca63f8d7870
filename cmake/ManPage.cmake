# Makes the manual page of a command from its own usage text, so that the two never differ:
#   cmake -DTOOL=<command> -DNAME=<page name> -DSUMMARY=<one line> -DVERSION=<version>
#         -DOUT=<file.1> -P ManPage.cmake
# runs `TOOL --help` and writes a man(7) page: NAME from SUMMARY, SYNOPSIS from the "Usage:" lines,
# then the rest of the text as it is printed (fill off, so that its layout stays), each line that
# starts at the margin and ends with ":" as a section heading.
foreach(var TOOL NAME SUMMARY VERSION OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ManPage.cmake: ${var} is not given")
  endif()
endforeach()

execute_process(COMMAND ${TOOL} --help
  OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR text STREQUAL "")
  message(FATAL_ERROR "ManPage.cmake: ${TOOL} --help failed (${result}): ${error}")
endif()

# One line of text as roff: backslashes written as \e, minus signs as \-, and a line that starts
# with a control character protected by \&.
function(roff_line line out)
  string(REPLACE "\\" "\\e" line "${line}")
  string(REPLACE "-" "\\-" line "${line}")
  if(line MATCHES "^[.']")
    set(line "\\&${line}")
  endif()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

string(TOUPPER "${NAME}" title)
set(page ".TH ${title} 1 \"\" \"${NAME} ${VERSION}\" \"TOLVA\"\n")
string(APPEND page ".SH NAME\n${NAME} \\- ${SUMMARY}\n.SH SYNOPSIS\n.nf\n")

# The text line by line (not as a CMake list: the text holds brackets and may hold semicolons).
set(section synopsis)
while(NOT text STREQUAL "")
  string(FIND "${text}" "\n" end)
  if(end EQUAL -1)
    set(line "${text}")
    set(text "")
  else()
    string(SUBSTRING "${text}" 0 ${end} line)
    math(EXPR next "${end} + 1")
    string(SUBSTRING "${text}" ${next} -1 text)
  endif()
  if(section STREQUAL "synopsis")
    if(line STREQUAL "")
      string(APPEND page ".fi\n.SH DESCRIPTION\n.nf\n")
      set(section body)
      continue()
    endif()
    string(REGEX REPLACE "^(Usage:)? +" "" line "${line}")
  elseif(line MATCHES "^[^ ].*:$")
    string(REGEX REPLACE ":$" "" heading "${line}")
    string(TOUPPER "${heading}" heading)
    string(APPEND page ".fi\n.SH ${heading}\n.nf\n")
    continue()
  endif()
  roff_line("${line}" line)
  string(APPEND page "${line}\n")
endwhile()
string(APPEND page ".fi\n")
file(WRITE "${OUT}" "${page}")
