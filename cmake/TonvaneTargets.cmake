# Helpers shared by the project's targets.

# Project code builds warning-free; third-party headers come in as system headers.
function(tonvane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Adds every source below the given folders (the folder layout is the module layout).
function(tonvane_glob_sources out)
    set(files)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# Compiles a target's sources in batches, one translation unit each, so that the
# framework's headers and inline code are compiled once per batch instead of once per
# file (TONVANE_UNITY, on by default; TONVANE_UNITY_BATCH files at most in a batch).
# A batch takes files of one folder only: a folder is one module, and the two models'
# folders hold classes and test rigs of the same names. Within a folder the files of a
# batch share one scope, so helpers in anonymous namespaces need names of their own.
# Compiled alone: a source that includes the X11, libusb or umockdev C headers, whose
# macros (None, Status, Bool, ...) would reach the files after it; one that sets the
# framework's switches before including it; one that opens a model's messages for the
# whole file (using namespace ...APIv1), as the two models' messages share names.
function(tonvane_unity target)
    if(NOT TONVANE_UNITY)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(folders)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
        if(EXISTS ${path}) # (not generated at build time)
            file(STRINGS ${path} alone
                REGEX "^#include [<\"](X11/|libusb|umockdev|.*UmockdevHost\\.h)|^#define JUCE_|^using namespace .*APIv1;")
            if(alone)
                continue()
            endif()
        endif()
        cmake_path(GET path PARENT_PATH folder)
        string(MAKE_C_IDENTIFIER "${folder}" key)
        if(NOT DEFINED files_${key})
            list(APPEND folders ${folder})
        endif()
        list(APPEND files_${key} ${source})
    endforeach()
    foreach(folder IN LISTS folders)
        string(MAKE_C_IDENTIFIER "${folder}" key)
        cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE name)
        string(MAKE_C_IDENTIFIER "${name}" name)
        list(LENGTH files_${key} count)
        math(EXPR batches "(${count} + ${TONVANE_UNITY_BATCH} - 1) / ${TONVANE_UNITY_BATCH}")
        set(index 0)
        foreach(source IN LISTS files_${key})
            math(EXPR batch "${index} * ${batches} / ${count}")
            set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                PROPERTIES UNITY_GROUP ${name}_${batch})
            math(EXPR index "${index} + 1")
        endforeach()
    endforeach()
    # Within a batch every file is an included one, for which the compiler takes a
    # fixture in an anonymous namespace for a header's fault.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
