# The macOS application bundle of the skarvel target: Info.plist from a template, the icon
# rendered from the repository's SVG, Qt deployed into the bundle by the install step, and a
# disk image from CPack. The plist is made on every platform so that tests can read it; the
# rest only runs where the Mac's tools (iconutil, macdeployqt) exist.

set(SKARVEL_BUNDLE_IDENTIFIER "com.zelmor.skarvel" CACHE STRING "CFBundleIdentifier of the macOS bundle")
set(SKARVEL_MACOS_MINIMUM "${CMAKE_OSX_DEPLOYMENT_TARGET}")
# The bundle version is the build's revision number; a build without one uses the version.
string(REGEX MATCH "[0-9]+" SKARVEL_BUNDLE_VERSION "${SKARVEL_REVISION_TEXT}")
if(NOT SKARVEL_BUNDLE_VERSION)
    set(SKARVEL_BUNDLE_VERSION "${PROJECT_VERSION}")
endif()
set(SKARVEL_INFO_PLIST "${CMAKE_BINARY_DIR}/generated/Info.plist")
configure_file("${CMAKE_CURRENT_LIST_DIR}/Info.plist.in" "${SKARVEL_INFO_PLIST}" @ONLY)

function(skarvel_make_macos_bundle target)
    set(icon_svg "${PROJECT_SOURCE_DIR}/skarvel/resources/skarvel.svg")
    set(iconset "${CMAKE_CURRENT_BINARY_DIR}/Skarvel.iconset")
    set(icns "${CMAKE_CURRENT_BINARY_DIR}/Skarvel.icns")
    find_program(ICONUTIL iconutil REQUIRED)
    add_custom_command(OUTPUT "${icns}"
        COMMAND "$<TARGET_FILE:skarvel-app-icon>" "${icon_svg}" "${iconset}"
        COMMAND "${ICONUTIL}" -c icns "${iconset}" -o "${icns}"
        DEPENDS skarvel-app-icon "${icon_svg}"
        COMMENT "Rendering the application icon")
    target_sources(${target} PRIVATE "${icns}")
    set_source_files_properties("${icns}" PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
    set_target_properties(${target} PROPERTIES
        MACOSX_BUNDLE ON
        OUTPUT_NAME Skarvel
        MACOSX_BUNDLE_INFO_PLIST "${SKARVEL_INFO_PLIST}")

    # The installed bundle carries its Qt frameworks and plug-ins, so it runs on a Mac
    # without Qt; the disk image is made from the installed tree.
    find_program(MACDEPLOYQT macdeployqt
        HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" "${Qt6_DIR}/../../../bin" REQUIRED)
    install(TARGETS ${target} BUNDLE DESTINATION .)
    # libcrypto checks the installers' signatures but is loaded at run time, never linked, so
    # macdeployqt does not see it: the bundle carries its own copy, where the program looks
    # first. Without it a Mac lacking Homebrew's openssl@3 offers nothing once keys are set.
    if(OPENSSL_CRYPTO_LIBRARY)
        get_filename_component(crypto_library "${OPENSSL_CRYPTO_LIBRARY}" REALPATH)
        install(FILES "${crypto_library}" DESTINATION Skarvel.app/Contents/Frameworks
                RENAME libcrypto.3.dylib)
    endif()
    install(CODE "
        execute_process(COMMAND \"${MACDEPLOYQT}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/Skarvel.app\"
                        RESULT_VARIABLE deploy_result)
        if(NOT deploy_result EQUAL 0)
            message(FATAL_ERROR \"macdeployqt failed: \${deploy_result}\")
        endif()")

endfunction()
