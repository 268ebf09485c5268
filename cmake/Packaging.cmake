# Packages made by `cpack` from the installed tree: on macOS a disk image holding the bundle,
# which the staff open and drag to Applications; on Linux a Debian package whose dependencies
# are the runtime packages of the linked libraries.
set(CPACK_PACKAGE_NAME "Skarvel")
set(CPACK_PACKAGE_VENDOR "${SKARVEL_ORGANISATION_LEGAL_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Find, start and update the organisation's applications")
set(CPACK_PACKAGE_FILE_NAME "Skarvel-${PROJECT_VERSION}")
if(APPLE)
    set(CPACK_GENERATOR "DragNDrop")
    set(CPACK_DMG_VOLUME_NAME "Skarvel")
    set(CPACK_DMG_FORMAT "UDZO")
elseif(UNIX)
    set(CPACK_PACKAGE_NAME "skarvel")
    set(CPACK_PACKAGE_CONTACT "${SKARVEL_MAIL_TO}")
    set(CPACK_PACKAGE_INSTALL_DIRECTORY "skarvel")
    set(CPACK_GENERATOR "DEB")
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
    # dpkg-shlibdeps names the packages of the libraries the program links; Qt's platform
    # plugins and libcurl (with its TLS library) are loaded at run time, so they are named
    # here.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcurl4, libssl3")
endif()
include(CPack)
