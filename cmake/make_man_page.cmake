# Writes a tool's manual page from its --help (and, for a tool with
# subcommands, each subcommand's), compressed as Debian ships manual pages:
#   cmake -DTOOL=path -DNAME=name -DVERSION=v -DOUT=name.1.gz
#         [-DSUBCOMMANDS=a;b] -P make_man_page.cmake
function(help_of out)
  execute_process(COMMAND ${TOOL} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${ARGN} --help failed")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text shown as it is: backslashes escaped, a line that starts with a dot
# or an apostrophe kept from being read as a request.
function(as_roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

help_of(help)
string(REGEX MATCH "^[^\n]*" summary "${help}")
string(REGEX REPLACE "\\. .*" "" summary "${summary}")
string(REGEX REPLACE "\\.$" "" summary "${summary}")
as_roff(body "${help}")
as_roff(summary "${summary}")
set(page ".TH ${NAME} 1 \"\" \"quillmere ${VERSION}\" \"User Commands\"\n.SH NAME\n${NAME} \\- ${summary}\n")
string(APPEND page ".SH DESCRIPTION\n.nf\n${body}.fi\n")
foreach(sub IN LISTS SUBCOMMANDS)
  help_of(sub_help ${sub})
  as_roff(sub_body "${sub_help}")
  string(APPEND page ".SH \"${NAME} ${sub}\"\n.nf\n${sub_body}.fi\n")
endforeach()
string(REGEX REPLACE "\\.gz$" "" plain "${OUT}")
file(WRITE ${plain} "${page}")
execute_process(COMMAND gzip -9nf ${plain} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${plain} failed")
endif()
