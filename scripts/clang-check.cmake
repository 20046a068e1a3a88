# Writes OUT/build.ninja: for every unit of BUILD/compile_commands.json that is compiled with
# warnings as errors (the project's own code, not the framework's), the same command with
# CLANG and -fsyntax-only, which leaves a stamp once the unit passes. Run by scripts/clang-check.
cmake_minimum_required(VERSION 3.25)
file(READ "${BUILD}/compile_commands.json" commands)
string(JSON count LENGTH "${commands}")
string(CONCAT rules "# Made by scripts/clang-check.cmake from ${BUILD}/compile_commands.json.\n"
              "rule check\n"
              "  command = cd $dir && $cmd -MD -MT $out -MF $out.d && touch $out\n"
              "  depfile = $out.d\n"
              "  deps = gcc\n"
              "  description = clang $in\n\n")
set(edges "")
set(seen "")
set(units 0)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON command GET "${commands}" ${i} command)
    if(NOT command MATCHES " -Werror( |$)")
        continue()
    endif()
    string(JSON dir GET "${commands}" ${i} directory)
    string(JSON source GET "${commands}" ${i} file)
    # The compiler becomes clang; no object, no optimisation or debug information, and
    # gcc's own warning options go.
    string(FIND "${command}" " " compilerEnd)
    string(SUBSTRING "${command}" ${compilerEnd} -1 command)
    string(PREPEND command "${CLANG}")
    string(REGEX REPLACE " -o [^ ]+" "" command "${command}")
    string(REGEX REPLACE " -c " " -fsyntax-only " command "${command}")
    string(REGEX REPLACE " -(O[0-9s]?|g[0-9]?)( |$)" " " command "${command}")
    string(REGEX REPLACE " -g[0-9]?( |$)" " " command "${command}")
    string(REPLACE " -Wno-subobject-linkage" "" command "${command}")
    string(REPLACE "$" "$$" command "${command}")
    string(MD5 stamp "${dir} ${command}") # a source two targets compile alike is checked once
    if(stamp IN_LIST seen)
        continue()
    endif()
    list(APPEND seen ${stamp})
    string(APPEND edges "build ${OUT}/units/${stamp}.ok: check ${source}\n  dir = ${dir}\n  cmd = ${command}\n")
    math(EXPR units "${units} + 1")
endforeach()
file(MAKE_DIRECTORY "${OUT}/units")
file(WRITE "${OUT}/build.ninja.new" "${rules}${edges}")
file(COPY_FILE "${OUT}/build.ninja.new" "${OUT}/build.ninja" ONLY_IF_DIFFERENT)
message(STATUS "clang checks ${units} units")
