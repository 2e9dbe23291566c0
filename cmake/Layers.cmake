# One library per folder, each compiled against an include view of its own:
# a folder under the build tree that holds links named after the folders it
# may use (its own among them) and nothing else. Includes are written from
# the repository root (`#include "board/Board.h"`), so an include that runs
# the wrong way (`skills/` from `board/`) finds no file and fails to build.
#
# A library's view is public: whoever links it sees what it sees. That is
# always a part of the linking library's own view, because a library may only
# use libraries whose views its own contains (checked below).
#
# A path that climbs with ".." ("../skills/EnegyBar.h") is followed from the
# including file's own folder, past every view; building a library first
# checks that no file of its folder includes by such a path
# (CheckIncludePaths.cmake).

set(HEXRISE_VIEWS_DIR ${PROJECT_BINARY_DIR}/layers)

# The target of a folder of the game.
function(hexrise_layer_target folder out)
    if(folder STREQUAL "platform/sdl")
        set(${out} hexrise_sdl PARENT_SCOPE)
    else()
        set(${out} hexrise_${folder} PARENT_SCOPE)
    endif()
endfunction()

# hexrise_layer(<folder> [SOURCES <file>...] [USES <folder>...])
#
# Makes the library of <folder> from SOURCES (STATIC), or an INTERFACE library
# while the folder has no sources yet, links it to the libraries of the USES
# folders and compiles it against a view of <folder> and USES. A nested
# folder (platform/sdl) is seen through a link to its top folder.
function(hexrise_layer folder)
    cmake_parse_arguments(L "" "" "SOURCES;USES" ${ARGN})
    hexrise_layer_target(${folder} target)
    set(view ${HEXRISE_VIEWS_DIR}/${target})

    set(seen)
    foreach(f ${folder} ${L_USES})
        string(REGEX REPLACE "/.*" "" top ${f})
        list(APPEND seen ${top})
    endforeach()
    list(REMOVE_DUPLICATES seen)

    # The view holds exactly the links of this configuration: one left from a
    # wider earlier view goes (the link only, never what it points to).
    file(MAKE_DIRECTORY ${view})
    file(GLOB old LIST_DIRECTORIES true ${view}/*)
    foreach(entry ${old})
        get_filename_component(name ${entry} NAME)
        if(NOT name IN_LIST seen)
            file(REMOVE ${entry})
        endif()
    endforeach()
    foreach(top ${seen})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${top} ${view}/${top} SYMBOLIC)
    endforeach()

    if(L_SOURCES)
        add_library(${target} STATIC ${L_SOURCES})
        set(scope PUBLIC)
    else()
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} ${view})
    set_property(TARGET ${target} PROPERTY HEXRISE_VIEW ${seen})

    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h
        ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    set(stamp ${HEXRISE_VIEWS_DIR}/${target}.include-paths)
    set(check ${PROJECT_SOURCE_DIR}/cmake/CheckIncludePaths.cmake)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DFOLDER=${PROJECT_SOURCE_DIR}/${folder} -DNAME=${folder}
            -DSTAMP=${stamp} -P ${check}
        DEPENDS ${files} ${check}
        COMMENT "Checking the include paths of ${folder}/"
        VERBATIM)
    add_custom_target(${target}_include_paths ALL DEPENDS ${stamp})
    add_dependencies(${target} ${target}_include_paths)

    foreach(dep ${L_USES})
        hexrise_layer_target(${dep} dep_target)
        if(NOT TARGET ${dep_target})
            message(FATAL_ERROR "${folder} uses ${dep}, whose library is not made yet")
        endif()
        get_property(dep_view TARGET ${dep_target} PROPERTY HEXRISE_VIEW)
        foreach(f ${dep_view})
            if(NOT f IN_LIST seen)
                message(FATAL_ERROR "${folder} uses ${dep}, which sees ${f}; ${folder} must use ${f} too")
            endif()
        endforeach()
        target_link_libraries(${target} ${scope} ${dep_target})
    endforeach()
endfunction()

# The sources of a folder, found again when a file comes or goes.
function(hexrise_folder_sources folder out)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    set(${out} ${found} PARENT_SCOPE)
endfunction()
