# `make package`: a Debian package of the programs, made by CPack's DEB
# generator from the install rules: mk52_<version>_<arch>.deb in build/.
# What the programs' own rules install (the binaries, the manual pages, the
# README) comes with what only an installed system needs: the desktop entry
# and its icon, the copyright file and the web page when
# build-web/mk52.html has been built (`make web`).

set(MK52_WEB_PAGE ${PROJECT_SOURCE_DIR}/build-web/mk52.html
    CACHE FILEPATH "The web page an install takes along when it has been built")
# Looked for when installing, not when configuring: the page is built in a
# build directory of its own, before or after this one is set up.
install(CODE "if(EXISTS \"${MK52_WEB_PAGE}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mk52\" TYPE FILE
       FILES \"${MK52_WEB_PAGE}\")
endif()")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/mk52.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/docs/mk52-icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME mk52.png)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# CPack installs without building everything first (the tests are no part of
# the package): `make package` builds the two programs itself.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mk52)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "emulator of the Elektronika MK-52 programmable calculator")
set(CPACK_PACKAGE_DESCRIPTION
    "mk52 shows the calculator's face in any Linux terminal, keys typed or clicked
become its instruction codes, programs are keyed in, run, single-stepped and
kept in .MKC files, and its non-volatile memory lives in PPZU.MKL. The
command mk52-prog turns listings into program files and back and runs
programs without the face.")
set(CPACK_PACKAGE_CONTACT "mk52 developers <mk52@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # mk52_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries' packages, found by dpkg-shlibdeps
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Compressed manual pages and the package's changelog, as Debian has them.
set(CPACK_MK52_CHANGELOG_IN ${PROJECT_SOURCE_DIR}/packaging/changelog.in)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_staging.cmake)
include(CPack)
