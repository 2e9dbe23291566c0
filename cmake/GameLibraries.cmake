# The game's own components, a library a folder: visuals, the board and its
# rules, the skills, the tutorial.
hexrise_folder_sources(view HEXRISE_VIEW_SOURCES)
hexrise_layer(view SOURCES ${HEXRISE_VIEW_SOURCES} USES rules runtime)

hexrise_folder_sources(board HEXRISE_BOARD_SOURCES)
hexrise_layer(board SOURCES ${HEXRISE_BOARD_SOURCES} USES rules runtime persist view)

hexrise_folder_sources(skills HEXRISE_SKILLS_SOURCES)
hexrise_layer(skills SOURCES ${HEXRISE_SKILLS_SOURCES} USES rules runtime persist view board)
target_compile_definitions(hexrise_skills PRIVATE HEXRISE_VERSION="${PROJECT_VERSION}")

# An INTERFACE library while the folder holds only headers; the first source
# makes it a static one (the glob reconfigures the build).
hexrise_folder_sources(tutorial HEXRISE_TUTORIAL_SOURCES)
hexrise_layer(tutorial SOURCES ${HEXRISE_TUTORIAL_SOURCES} USES rules runtime persist view board)
