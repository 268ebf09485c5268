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

# In fuzz builds every library carries coverage, so the fuzzer sees into our code.
if(SKARVEL_FUZZ)
    target_compile_options(skarvel_common INTERFACE -fsanitize=fuzzer-no-link)
endif()

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

# skarvel_add_library(NAME SOURCES ... [LIBS ...]): one kit package, headers beside the
# sources, included as "pkg_name/kind/unit.h" from the packages folder.
function(skarvel_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/packages")
    target_link_libraries(${name} PUBLIC skarvel_common ${ARG_LIBS})
endfunction()
