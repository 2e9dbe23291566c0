# The game for the browser: the page in ${CMAKE_BINARY_DIR}/page, every file
# it loads beside it, each also gzipped; and the headless runner for node in
# ${CMAKE_BINARY_DIR}/node.
set(HEXRISE_WEB_DIR ${PROJECT_SOURCE_DIR}/platform/web)
# Debian's python, which has fontTools for cutting the font.
find_program(HEXRISE_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT HEXRISE_PYTHON)
    find_program(HEXRISE_PYTHON NAMES python3 REQUIRED)
endif()

# The code that paints the pictures, pixel by pixel, and hands them to the
# GL runs before the first frame: it is built for speed, the rest for size.
# emcc turns off all inlining wherever -Os is on the line, even a later -O2
# (its -fno-inline-functions), hence the explicit -finline-functions.
function(hexrise_web_build_options options)
    foreach(file ${ARGN})
        get_filename_component(dir ${PROJECT_SOURCE_DIR}/${file} DIRECTORY)
        set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} DIRECTORY ${dir}
            PROPERTIES COMPILE_OPTIONS "${options}")
    endforeach()
endfunction()
hexrise_web_build_options("-O2;-finline-functions"
    scene/Art.cpp scene/BadgeArt.cpp scene/BlockCues.cpp runtime/Render.cpp
    platform/sdl/SpriteCache.cpp)
hexrise_web_build_options("-finline-functions"
    platform/sdl/SceneDrawer.cpp platform/sdl/SceneDrawerItems.cpp platform/sdl/TextCache.cpp)

if(HEXRISE_SDL)
    set(page ${CMAKE_BINARY_DIR}/page)
    set(font_source /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
    set(font ${CMAKE_BINARY_DIR}/web/DejaVuSans-Bold.ttf)
    # Only the glyphs the game draws (its texts are ASCII), without hinting.
    add_custom_command(OUTPUT ${font}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web
        COMMAND ${HEXRISE_PYTHON} -m fontTools.subset ${font_source} --unicodes=U+0020-007E
                --no-hinting --desubroutinize --layout-features= --name-IDs= --output-file=${font}
        DEPENDS ${font_source}
        COMMENT "Cutting the font to the glyphs the game draws")
    add_custom_target(hexrise_web_font DEPENDS ${font})
    add_dependencies(hexrise hexrise_web_font)
    set_target_properties(hexrise PROPERTIES
        OUTPUT_NAME index
        SUFFIX .html
        RUNTIME_OUTPUT_DIRECTORY ${page}
        LINK_DEPENDS "${HEXRISE_WEB_DIR}/shell.html;${HEXRISE_WEB_DIR}/library.js;${font};${HEXRISE_WEB_DIR}/finish.py")
    target_link_options(hexrise PRIVATE
        -Oz
        -sENVIRONMENT=web
        -sALLOW_MEMORY_GROWTH=1
        -sMALLOC=emmalloc
        -sMINIFY_HTML=0
        # Only the few WebGL extensions SDL's renderer uses; turning on every
        # one the browser has costs tens of milliseconds before the first picture.
        -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
        # wasm-opt's passes run until the code stops shrinking (a kilobyte
        # gzipped, for seconds of the link).
        -sBINARYEN_EXTRA_PASSES=--converge
        # The glue script without what this page never needs: eval, the
        # decoder for browsers without TextDecoder, the GL's own error
        # bookkeeping (SDL asks for errors only with a debug context), and
        # the reads of the Module settings shell.html does not set.
        -sDYNAMIC_EXECUTION=0
        -sTEXTDECODER=2
        -sGL_TRACK_ERRORS=0
        "-sINCOMING_MODULE_JS_API=[canvas,arguments,instantiateWasm,preInit,preRun,onRuntimeInitialized,print,printErr]"
        -lidbfs.js
        "SHELL:--shell-file ${HEXRISE_WEB_DIR}/shell.html"
        "SHELL:--js-library ${HEXRISE_WEB_DIR}/library.js"
        "SHELL:--embed-file ${font}@${font_source}"
        -sEXPORTED_FUNCTIONS=_main,_hexrise_suspend,_hexrise_stop,_hexrise_state,_hexrise_longest_frame
        -sEXPORTED_RUNTIME_METHODS=UTF8ToString)
    add_custom_command(TARGET hexrise POST_BUILD
        COMMAND ${HEXRISE_PYTHON} ${HEXRISE_WEB_DIR}/finish.py ${HEXRISE_WEB_DIR} ${page}
        COMMENT "Adding the manifest, the service worker, the icons and the gzipped files")
    # The headless runner for node from the same libraries (no SDL): it
    # reads and writes the machine's own files, so tests can compare its runs
    # with the native ones.
    add_executable(hexrise_node ${PROJECT_SOURCE_DIR}/app/main.cpp)
    target_link_libraries(hexrise_node PRIVATE hexrise_app)
    set_target_properties(hexrise_node PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node
        OUTPUT_NAME hexrise
        SUFFIX .js)
    target_link_options(hexrise_node PRIVATE
        -sENVIRONMENT=node
        -sNODERAWFS=1
        -sALLOW_MEMORY_GROWTH=1
        -sEXIT_RUNTIME=1)
endif()
