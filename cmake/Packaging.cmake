# Packages made by `cpack` from the installed tree: on macOS a disk image holding the bundle,
# which the staff open and drag to Applications.
set(CPACK_PACKAGE_NAME "Skarvel")
set(CPACK_PACKAGE_VENDOR "${SKARVEL_ORGANISATION_LEGAL_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Find, start and update the organisation's applications")
set(CPACK_PACKAGE_FILE_NAME "Skarvel-${PROJECT_VERSION}")
if(APPLE)
    set(CPACK_GENERATOR "DragNDrop")
    set(CPACK_DMG_VOLUME_NAME "Skarvel")
    set(CPACK_DMG_FORMAT "UDZO")
endif()
include(CPack)
