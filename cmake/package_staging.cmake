# Run by CPack on the staged files before the package is made: the manual
# pages compressed, and the changelog a Debian package carries written,
# compressed the same way (gzip -9n: no name, no time stamp).
file(GLOB_RECURSE _pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/*.[1-9]")
foreach(_page ${_pages})
  execute_process(COMMAND gzip -9nf ${_page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(GLOB_RECURSE _copyright "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/mk52/copyright")
if(NOT _copyright)
  message(FATAL_ERROR "package: no share/doc/mk52/copyright staged")
endif()
list(GET _copyright 0 _copyright)
get_filename_component(_doc ${_copyright} DIRECTORY)
configure_file(${CPACK_MK52_CHANGELOG_IN} ${_doc}/changelog @ONLY)
execute_process(COMMAND gzip -9nf ${_doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
