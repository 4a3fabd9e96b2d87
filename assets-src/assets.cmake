# Generates build/game/assets/ from the text sources in assets-src/ at build time. Each kind
# of asset has its own file that appends the files it makes to GAME_ASSET_OUTPUTS, with
# add_custom_command rules so that only what changed is made again.
set(GAME_ASSET_DIR ${GAME_DIR}/assets)
file(MAKE_DIRECTORY ${GAME_ASSET_DIR})
set(GAME_ASSET_OUTPUTS "")

foreach(part pictures sounds)
  if(EXISTS ${CMAKE_SOURCE_DIR}/assets-src/${part}/${part}.cmake)
    include(${CMAKE_SOURCE_DIR}/assets-src/${part}/${part}.cmake)
  endif()
endforeach()

add_custom_target(assets ALL DEPENDS ${GAME_ASSET_OUTPUTS})
