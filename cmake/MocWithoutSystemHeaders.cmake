# AUTOMOC hands moc the compiler's own include folders as well; moc then reads the whole
# standard library for every file it scans, about ten times slower for the same output (it
# needs Qt's and our headers only). A small wrapper drops those folders before moc runs.
# Left out on macOS, where Qt's headers may sit in one of the compiler's folders.
function(skarvel_moc_without_system_headers)
    if(APPLE OR NOT TARGET Qt6::moc)
        return()
    endif()
    get_target_property(moc Qt6::moc IMPORTED_LOCATION)
    if(NOT moc)
        get_target_property(moc Qt6::moc LOCATION)
    endif()
    get_target_property(qt_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
    set(dropped "")
    foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        if(NOT dir IN_LIST qt_includes)
            string(APPEND dropped "        -I${dir}) continue ;;\n")
        endif()
    endforeach()
    set(wrapper "${CMAKE_BINARY_DIR}/moc-without-system-headers")
    file(CONFIGURE OUTPUT "${wrapper}.in" CONTENT [=[#!/usr/bin/env bash
# Made by CMake: moc without the compiler's own include folders.
args=()
for arg in "$@"; do
    case "$arg" in
@dropped@    esac
    args+=("$arg")
done
exec "@moc@" "${args[@]}"
]=] @ONLY)
    file(COPY_FILE "${wrapper}.in" "${wrapper}" ONLY_IF_DIFFERENT)
    file(CHMOD "${wrapper}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

    set(dirs "${PROJECT_SOURCE_DIR}")
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
        get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(automoc ${target} AUTOMOC)
            if(automoc)
                set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${wrapper}")
            endif()
        endforeach()
    endwhile()
endfunction()
