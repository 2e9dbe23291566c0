# cmake -DFOLDER=<dir> [-DNAME=<shown name>] [-DSTAMP=<file>] -P CheckIncludePaths.cmake
#
# Fails when a source or header of FOLDER includes a file by a path with a
# ".." part ("../skills/EnegyBar.h", "board/../skills/EnegyBar.h"). The
# include views stop only paths written from the repository root: a ".." is
# followed from the including file's own folder, or from the view's link to
# a folder it may see, and so reaches any folder of the tree. Writes STAMP
# when every path is in order.
cmake_minimum_required(VERSION 3.20)

if(NOT DEFINED FOLDER)
    message(FATAL_ERROR "CheckIncludePaths.cmake needs -DFOLDER=...")
endif()
if(NOT DEFINED NAME)
    set(NAME ${FOLDER})
endif()

file(GLOB files RELATIVE ${FOLDER} ${FOLDER}/*.h ${FOLDER}/*.cpp)
list(SORT files)
set(failures "")
foreach(f ${files})
    file(STRINGS ${FOLDER}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
        string(REGEX MATCH "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"]" found "${line}")
        set(path "${CMAKE_MATCH_1}")
        if(path MATCHES "(^|/)\\.\\.(/|$)")
            string(STRIP "${line}" shown)
            string(APPEND failures "  ${NAME}/${f}: ${shown}\n")
        endif()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "an include climbs out of its folder by \"..\", past the include views; "
        "write it from the repository root (\"board/Board.h\"), where the view of the folder "
        "decides what it may see:\n${failures}")
endif()
if(DEFINED STAMP)
    file(TOUCH ${STAMP})
endif()
