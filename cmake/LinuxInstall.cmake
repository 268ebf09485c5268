# Installation on Linux (other than macOS, which gets an application bundle): the program,
# its desktop entry and its scalable icon under the standard prefixes. The Debian package
# made from them is set up with the other packages (Packaging.cmake).
include(GNUInstallDirs)

install(TARGETS skarvel RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/skarvel/resources/skarvel.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/skarvel/resources/skarvel.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
