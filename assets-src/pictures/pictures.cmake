# Pictures: every picture of the game is an SVG drawing in this folder, rasterised at the
# exact size the game draws it (so nothing is stretched) and written as a BMP. Drawings with
# transparent surroundings come out as 32-bit BMPs with alpha; opaque backgrounds as 24-bit.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_CONVERT convert REQUIRED)

set(PICTURES_SRC_DIR ${CMAKE_SOURCE_DIR}/assets-src/pictures)
set(PICTURES_WORK_DIR ${CMAKE_BINARY_DIR}/pictures)
file(MAKE_DIRECTORY ${PICTURES_WORK_DIR})

# name, width, height: the size each picture is drawn at on screen, or for the mini-game
# sprites the size that the game's fixed fraction turns into the wanted size on screen.
set(GAME_PICTURES
  menu                1280 800
  phone               600  700
  qz                  700  300
  title               300  150
  factory             1280 800
  map                 64   64
  veryrealisticmap    1280 800
  scientologyhq       1280 800
  alley               1280 800
  casino              1280 800
  abandonedhouse      1280 800
  standingmale1       200  300
  standingmale2       150  300
  standingmale3       320  720
  standingfemale1     150  300
  bar                 1280 800
  slots1              600  700
  slots2              600  700
  box                 480  280
  factory_background  800  600
  basement            800  600
  scientologist       216  400
  knive               400  400
  table               800  600
  baggie              320  400
  heroine             360  240
  cop1                217  210
  cop2                314  600
  cop3                314  600
  cop4                314  600
  gunviewmodel        450  450
)

list(LENGTH GAME_PICTURES picture_fields)
math(EXPR last_picture "${picture_fields} / 3 - 1")
foreach(i RANGE ${last_picture})
  math(EXPR at "${i} * 3")
  list(GET GAME_PICTURES ${at} name)
  math(EXPR at "${at} + 1")
  list(GET GAME_PICTURES ${at} width)
  math(EXPR at "${at} + 1")
  list(GET GAME_PICTURES ${at} height)

  set(svg ${PICTURES_SRC_DIR}/${name}.svg)
  set(png ${PICTURES_WORK_DIR}/${name}.png)
  set(bmp ${GAME_ASSET_DIR}/${name}.bmp)
  # -strip keeps the output free of dates and profiles, so the same drawing gives the same file.
  add_custom_command(
    OUTPUT ${bmp}
    COMMAND ${RSVG_CONVERT} -w ${width} -h ${height} -o ${png} ${svg}
    COMMAND ${IMAGEMAGICK_CONVERT} ${png} -strip -define bmp:format=bmp4 BMP:${bmp}
    DEPENDS ${svg}
    COMMENT "Drawing ${name}.bmp"
    VERBATIM)
  list(APPEND GAME_ASSET_OUTPUTS ${bmp})
endforeach()

# The window's icon: the same drawing as the package's icons (assets-src/icon/indebt.svg), at a
# size a taskbar and a window switcher scale down from, with its alpha.
set(ICON_SIZE 128)
set(icon_png ${PICTURES_WORK_DIR}/icon.png)
set(icon_bmp ${GAME_ASSET_DIR}/icon.bmp)
add_custom_command(
  OUTPUT ${icon_bmp}
  COMMAND ${RSVG_CONVERT} -w ${ICON_SIZE} -h ${ICON_SIZE} -o ${icon_png} ${CMAKE_SOURCE_DIR}/assets-src/icon/indebt.svg
  COMMAND ${IMAGEMAGICK_CONVERT} ${icon_png} -strip -define bmp:format=bmp4 BMP:${icon_bmp}
  DEPENDS ${CMAKE_SOURCE_DIR}/assets-src/icon/indebt.svg
  COMMENT "Drawing icon.bmp"
  VERBATIM)
list(APPEND GAME_ASSET_OUTPUTS ${icon_bmp})
