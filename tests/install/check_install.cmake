# cmake -DBUILD_DIR=... -DWORK_DIR=... -DPREFIX=... -DBINDIR=... -DDATADIR=... -DVERSION=...
#       [-DPACKAGE=ON] -P check_install.cmake
# Installs the build into WORK_DIR/destdir and checks that exactly the program, its desktop
# entry and its scalable icon land there, that the entry is valid and names both, and that
# the installed program runs. With PACKAGE, builds the Debian package and checks its
# contents and dependencies.
cmake_minimum_required(VERSION 3.25)

foreach(var IN ITEMS BUILD_DIR WORK_DIR PREFIX BINDIR DATADIR VERSION)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "${command} failed (${rc}):\n${out}\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(destdir "${WORK_DIR}/destdir")
run("${CMAKE_COMMAND}" -E env "DESTDIR=${destdir}"
    "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}")

# Exactly these files, nothing of the tests, tools or libraries.
string(REGEX REPLACE "^/" "" prefix "${PREFIX}")
set(program "${prefix}/${BINDIR}/skarvel")
set(entry "${prefix}/${DATADIR}/applications/skarvel.desktop")
set(icon "${prefix}/${DATADIR}/icons/hicolor/scalable/apps/skarvel.svg")
set(expected "${program};${entry};${icon}")
list(SORT expected)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${destdir}" "${destdir}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "Installed files:\n  ${installed}\nexpected:\n  ${expected}")
endif()

# The desktop entry passes the validator without a remark, and names the program and the
# icon by the names they are installed under.
find_program(validate desktop-file-validate REQUIRED)
run("${validate}" "${destdir}/${entry}")
if(NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate has remarks:\n${out}${err}")
endif()
file(STRINGS "${destdir}/${entry}" lines)
foreach(line IN ITEMS "[Desktop Entry]" "Type=Application" "Name=Skarvel" "Exec=skarvel"
                      "Icon=skarvel" "Terminal=false")
    if(NOT line IN_LIST lines)
        message(FATAL_ERROR "The desktop entry lacks the line ${line}:\n${lines}")
    endif()
endforeach()

file(READ "${destdir}/${icon}" svg)
if(NOT svg MATCHES "<svg[^>]*xmlns=\"http://www.w3.org/2000/svg\"")
    message(FATAL_ERROR "The icon is not an SVG image")
endif()

# The installed program runs and is this build's.
run("${destdir}/${program}" --version)
if(NOT out MATCHES "Version ${VERSION}")
    message(FATAL_ERROR "skarvel --version printed:\n${out}")
endif()

if(NOT PACKAGE)
    return()
endif()
run(cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/package")
file(GLOB debs "${WORK_DIR}/package/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "Expected one .deb in ${WORK_DIR}/package, found: ${debs}")
endif()
run(dpkg-deb --contents "${debs}")
message(STATUS "dpkg-deb --contents:\n${out}")
foreach(file IN ITEMS "./usr/bin/skarvel" "./usr/share/applications/skarvel.desktop"
                      "./usr/share/icons/hicolor/scalable/apps/skarvel.svg")
    if(NOT out MATCHES " ${file}\n")
        message(FATAL_ERROR "The package lacks ${file}")
    endif()
endforeach()
run(dpkg-deb --field "${debs}" Package Version Depends)
message(STATUS "dpkg-deb --field:\n${out}")
foreach(dependency IN ITEMS "Package: skarvel" "Version: ${VERSION}" "libqt6widgets6"
                            "libqt6svg6" "libcurl4" "libfyaml" "qt6-qpa-plugins")
    string(FIND "${out}" "${dependency}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The package's fields lack ${dependency}")
    endif()
endforeach()
