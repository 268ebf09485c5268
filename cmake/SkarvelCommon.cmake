# One interface target that every target of ours links: language level, warnings,
# strict Qt defines and the sanitizers of the debug preset.
add_library(skarvel_common INTERFACE)
target_compile_features(skarvel_common INTERFACE cxx_std_20)
target_compile_options(skarvel_common INTERFACE -Wall -Wextra)
target_compile_definitions(skarvel_common INTERFACE
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_URL_CAST_FROM_STRING)

if(SKARVEL_SANITIZE)
    target_compile_options(skarvel_common INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(skarvel_common INTERFACE -fsanitize=address,undefined)
endif()

# Release programs keep only the code they reach: the kit's packages are static libraries
# of which the program uses a part, and every page of code mapped at start counts.
set(_release "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
if(SKARVEL_FUZZ)
    # The fuzzers keep everything: coverage counters live in sections of their own.
elseif(APPLE)
    target_link_options(skarvel_common INTERFACE "$<${_release}:LINKER:-dead_strip>")
else()
    target_compile_options(skarvel_common INTERFACE
        "$<${_release}:-ffunction-sections;-fdata-sections>")
    target_link_options(skarvel_common INTERFACE "$<${_release}:LINKER:--gc-sections>")
endif()

# In fuzz builds every library carries coverage, so the fuzzer sees into our code.
if(SKARVEL_FUZZ)
    target_compile_options(skarvel_common INTERFACE -fsanitize=fuzzer-no-link)
endif()

# lld links a sanitized test in a third of the time of the default linker.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT APPLE)
    find_program(SKARVEL_LLD NAMES ld.lld)
    if(SKARVEL_LLD)
        target_link_options(skarvel_common INTERFACE -fuse-ld=lld)
    endif()
endif()

# Libraries may be compiled a few sources at a time. Each source still compiles on its own
# in the libc++ check, so a missing include cannot hide behind its neighbour.
option(SKARVEL_UNITY_BUILD "Compile the libraries' sources in batches" OFF)

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

# skarvel_add_library(NAME SOURCES ... [LIBS ...]): one kit package, headers beside the
# sources, included as "pkg_name/kind/unit.h" from the packages folder.
function(skarvel_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${SKARVEL_UNITY_BUILD})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/packages")
    target_link_libraries(${name} PUBLIC skarvel_common ${ARG_LIBS})
endfunction()
