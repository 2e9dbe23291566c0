# cmake -DCXX=... -DSOURCE_DIR=... -DWORK_DIR=... -DINCLUDES=<board's dirs> -DIMPLICIT=<dirs>
#       -P RelativeIncludes.cmake
#
# A file of board/ that includes a header of skills/ by a relative path finds
# it, past the include view of board/; the check that building a library runs
# first must refuse it, and let the includes written from the repository root
# pass. Each case is a folder of its own under WORK_DIR: board/Probe.cpp with
# one include, beside a link to the real skills/.
cmake_minimum_required(VERSION 3.20)

foreach(var CXX SOURCE_DIR WORK_DIR INCLUDES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "RelativeIncludes.cmake needs -D${var}=...")
    endif()
endforeach()

set(flags -std=c++20 -E -o /dev/null)
foreach(dir ${INCLUDES})
    if(NOT dir IN_LIST IMPLICIT)
        list(APPEND flags -I${dir})
    endif()
endforeach()

# Pairs: what the check does with the line, the include line.
set(cases
    refused "#include \"../skills/EnegyBar.h\""
    refused "#include \"./../skills/EnegyBar.h\""
    refused "#include \"board/../skills/EnegyBar.h\""
    refused "#include <board/../skills/EnegyBar.h>"
    refused "  #  include   \"../skills/EnegyBar.h\"  // the energy bar"
    allowed "#include \"./Probe.h\""
    allowed "#include \"board/Board.h\""
    allowed "#include \"runtime/Scene.h\""
    allowed "#include <vector>")

set(failures "")
list(LENGTH cases n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET cases ${i} want)
    list(GET cases ${j} line)
    set(dir ${WORK_DIR}/case${i})
    file(REMOVE_RECURSE ${dir})
    file(MAKE_DIRECTORY ${dir}/board)
    file(CREATE_LINK ${SOURCE_DIR}/skills ${dir}/skills SYMBOLIC)
    file(WRITE ${dir}/board/Probe.h "#pragma once\n")
    file(WRITE ${dir}/board/Probe.cpp "${line}\n")

    # The include is found as the library of board/ compiles its sources.
    execute_process(COMMAND ${CXX} ${flags} ${dir}/board/Probe.cpp
        RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        string(APPEND failures "  ${line}: the compiler does not find it, so it shows nothing:\n${err}\n")
        continue()
    endif()

    execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${dir}/board -DNAME=board
        -P ${SOURCE_DIR}/cmake/CheckIncludePaths.cmake
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(FIND "${err}" "board/Probe.cpp: " named)
    if(want STREQUAL "refused")
        if(rc EQUAL 0)
            string(APPEND failures "  ${line}: the check lets it through\n")
        elseif(named EQUAL -1)
            string(APPEND failures "  ${line}: refused without naming the file:\n${err}\n")
        endif()
    elseif(NOT rc EQUAL 0)
        string(APPEND failures "  ${line}: refused, though it is written from the root:\n${err}\n")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "relative includes:\n${failures}")
endif()
