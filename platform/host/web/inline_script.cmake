# Makes the one-file page OUT from the page source PAGE: each of its
# <script src="NAME.js"></script> lines gets the script NAME.js beside the
# page put in, and its marker line the program's script (SCRIPT). A script
# text that would end the script element early is refused rather than
# written broken.
file(READ ${PAGE} page)
file(READ ${SCRIPT} script)
get_filename_component(dir ${PAGE} DIRECTORY)

function(check_script text what)
  string(FIND "${text}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${what} holds </script and cannot be put into the page as it is")
  endif()
endfunction()

string(REGEX MATCHALL "<script src=\"[a-z_]+\\.js\"></script>" parts "${page}")
foreach(part ${parts})
  string(REGEX REPLACE "<script src=\"([a-z_]+\\.js)\"></script>" "\\1" name "${part}")
  file(READ ${dir}/${name} text)
  check_script("${text}" ${name})
  string(REPLACE "${part}" "<script>\n${text}</script>" page "${page}")
endforeach()

set(marker "<!-- mk52: the program's script goes here -->")
string(FIND "${page}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no line ${marker}")
endif()
check_script("${script}" ${SCRIPT})
string(REPLACE "${marker}" "<script>\n${script}\n</script>" page "${page}")
file(WRITE ${OUT} "${page}")
