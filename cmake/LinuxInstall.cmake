# Installation on Linux (other than macOS, which gets an application bundle): the program,
# its desktop entry and its scalable icon under the standard prefixes, and a Debian package
# through CPack whose dependencies are the runtime packages of the linked libraries.
include(GNUInstallDirs)

install(TARGETS skarvel RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/skarvel/resources/skarvel.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/skarvel/resources/skarvel.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

set(CPACK_PACKAGE_NAME "skarvel")
set(CPACK_PACKAGE_VENDOR "${SKARVEL_ORGANISATION_LEGAL_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Find, start and update the organisation's desktop applications")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${SKARVEL_MAIL_TO}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "skarvel")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# dpkg-shlibdeps names the packages of the libraries the program links; Qt's platform
# plugins are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
