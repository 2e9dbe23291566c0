# cmake -DCXX=... -DSOURCE_DIR=... -DWORK_DIR=... -DINCLUDES=<dirs> -DIMPLICIT=<dirs>
#       -DFOLDERS=<folders> -DMAY_USE=<folders> -P CheckIncludes.cmake
#
# For every folder of FOLDERS, preprocesses one file that includes all its
# headers (as "<folder>/<name>.h") with INCLUDES as the only include
# directories besides the compiler's own (IMPLICIT, which the build leaves
# out of its command lines as well). A folder of MAY_USE must preprocess
# cleanly; any other must fail because its first header is not found.
cmake_minimum_required(VERSION 3.20)

foreach(var CXX SOURCE_DIR WORK_DIR INCLUDES FOLDERS MAY_USE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckIncludes.cmake needs -D${var}=...")
    endif()
endforeach()

set(flags -std=c++20 -E -o /dev/null)
foreach(dir ${INCLUDES})
    if(dir IN_LIST IMPLICIT)
        continue()
    endif()
    list(APPEND flags -I${dir})
endforeach()
file(MAKE_DIRECTORY ${WORK_DIR})

set(failures "")
foreach(folder ${FOLDERS})
    file(GLOB headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h)
    list(SORT headers)
    if(NOT headers)
        continue()
    endif()
    string(REPLACE "/" "_" name ${folder})
    set(probe ${WORK_DIR}/${name}.cpp)
    set(text "")
    foreach(h ${headers})
        string(APPEND text "#include \"${h}\"\n")
    endforeach()
    file(WRITE ${probe} "${text}")
    execute_process(COMMAND ${CXX} ${flags} ${probe}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    list(GET headers 0 first)
    if(folder IN_LIST MAY_USE)
        if(NOT rc EQUAL 0)
            string(APPEND failures "  ${folder}/ may be used, yet its headers do not preprocess:\n${err}\n")
        endif()
    elseif(rc EQUAL 0)
        string(APPEND failures "  ${folder}/ must not be visible, yet its headers were found\n")
    else()
        string(REGEX MATCH "${first}[:'\"]* (No such file|file not found)" missing "${err}")
        if(NOT missing)
            string(APPEND failures "  ${folder}/ failed for another reason than a missing ${first}:\n${err}\n")
        endif()
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "include view with ${INCLUDES}:\n${failures}")
endif()
