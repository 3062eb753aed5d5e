# Puts the program's script (SCRIPT) into the page source (PAGE) where the
# page has its marker line, writing OUT. A script text that would end the
# script element early is refused rather than written broken.
file(READ ${PAGE} page)
file(READ ${SCRIPT} script)
set(marker "<!-- mk52: the program's script goes here -->")
string(FIND "${page}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no line ${marker}")
endif()
string(FIND "${script}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds </script and cannot be put into the page as it is")
endif()
string(REPLACE "${marker}" "<script>\n${script}\n</script>" page "${page}")
file(WRITE ${OUT} "${page}")
