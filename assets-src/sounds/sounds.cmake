# The game's sounds and music, made at build time by tools/make_sounds.sh from the text sources
# beside this file. One rule per file, each depending only on what it is made from, so that
# changing one source remakes only its own sound.
set(SOUND_SRC ${CMAKE_SOURCE_DIR}/assets-src/sounds)
set(SOUND_TOOL ${CMAKE_SOURCE_DIR}/tools/make_sounds.sh)

# Each file: its name, then |-separated sources it is made from besides the generator.
set(SOUND_RULES
  "ring.mp3"
  "wifdialoguepeak.mp3|wife.txt"
  "gunshot.wav"
  "spin.mp3"
  "plastic.wav"
  "female_pain.mp3|cries.txt"
  "male_pain.wav|cries.txt"
  "knive.wav"
  "select.wav"
  "menutheme.mp3|menutheme.abc"
  "ambience.wav"
)

foreach(rule ${SOUND_RULES})
  string(REPLACE "|" ";" parts ${rule})
  list(POP_FRONT parts name)
  list(TRANSFORM parts PREPEND ${SOUND_SRC}/)
  add_custom_command(
    OUTPUT ${GAME_ASSET_DIR}/${name}
    COMMAND bash ${SOUND_TOOL} ${name} ${GAME_ASSET_DIR}/${name} ${SOUND_SRC}
    DEPENDS ${SOUND_TOOL} ${parts}
    COMMENT "Making sound ${name}"
    VERBATIM)
  list(APPEND SOUND_OUTPUTS ${GAME_ASSET_DIR}/${name})
endforeach()
list(APPEND GAME_ASSET_OUTPUTS ${SOUND_OUTPUTS})

# The sounds alone, for working on them without making the pictures.
add_custom_target(sounds DEPENDS ${SOUND_OUTPUTS})
