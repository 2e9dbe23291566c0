# The game's own components: rules, skills, tutorial and visuals. They depend
# on each other through the board, so they form one library.
file(GLOB HEXRISE_GAME_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/board/*.cpp
    ${PROJECT_SOURCE_DIR}/skills/*.cpp
    ${PROJECT_SOURCE_DIR}/tutorial/*.cpp
    ${PROJECT_SOURCE_DIR}/view/*.cpp)
add_library(hexrise_game STATIC ${HEXRISE_GAME_SOURCES})
target_include_directories(hexrise_game PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(hexrise_game PUBLIC hexrise_runtime hexrise_persist)
target_compile_definitions(hexrise_game PRIVATE HEXRISE_VERSION="${PROJECT_VERSION}")
