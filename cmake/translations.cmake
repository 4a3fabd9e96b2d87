# The translations, for the desktop builds and the page's alike: po/indebt.pot is made from
# the sources by xgettext (the target "pot"), each po/<language>.po translates it. The build
# checks every catalogue and compiles them in as C++ tables, CATALOGUE_CPP, to compile into the
# game (INDEBT_ROOT: the sources' top folder).
# A new language is one more .po, and its code here.
set(INDEBT_LANGUAGES cs)
find_program(XGETTEXT xgettext REQUIRED)
find_program(MSGFMT msgfmt REQUIRED)
find_program(MSGCMP msgcmp REQUIRED)
file(GLOB TEXT_SOURCES CONFIGURE_DEPENDS RELATIVE ${INDEBT_ROOT}
  ${INDEBT_ROOT}/src/shell/*.cpp ${INDEBT_ROOT}/src/store/*.cpp ${INDEBT_ROOT}/src/world/*.cpp
  ${INDEBT_ROOT}/src/minigames/*.cpp ${INDEBT_ROOT}/src/platform/*.cpp ${INDEBT_ROOT}/scripts/web/loader.js)
list(SORT TEXT_SOURCES)
list(TRANSFORM TEXT_SOURCES PREPEND ${INDEBT_ROOT}/ OUTPUT_VARIABLE TEXT_SOURCE_PATHS)
set(XGETTEXT_COMMAND ${XGETTEXT} --from-code=UTF-8 --keyword=N_ --keyword=Tr
  --keyword=NC_:1c,2 --package-name=indebt --package-version=${PROJECT_VERSION} --sort-by-file)
set(PO_FILES "")
foreach(language IN LISTS INDEBT_LANGUAGES)
  list(APPEND PO_FILES ${INDEBT_ROOT}/po/${language}.po)
endforeach()
set(CATALOGUE_CPP ${CMAKE_BINARY_DIR}/generated/catalogue.cpp)
# The page's build (PAGE_SHELL set to its shell.html) gets the shell with the catalogues in it,
# PAGE_SHELL_OUT, for the page's own texts.
set(shell_arguments "")
set(shell_outputs "")
if(DEFINED PAGE_SHELL)
  set(PAGE_SHELL_OUT ${CMAKE_BINARY_DIR}/generated/shell.html)
  set(shell_arguments -DSHELL_IN=${PAGE_SHELL} -DSHELL_OUT=${PAGE_SHELL_OUT})
  set(shell_outputs ${PAGE_SHELL_OUT})
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${CATALOGUE_CPP} ${shell_outputs}
  COMMAND ${XGETTEXT_COMMAND} -o ${CMAKE_BINARY_DIR}/generated/indebt.pot ${TEXT_SOURCES}
  COMMAND ${CMAKE_COMMAND} -DMSGFMT=${MSGFMT} -DMSGCMP=${MSGCMP} -DPOT=${CMAKE_BINARY_DIR}/generated/indebt.pot
    "-DPO_FILES=${PO_FILES}" -DOUT=${CATALOGUE_CPP} ${shell_arguments} -P ${INDEBT_ROOT}/tools/po_to_cpp.cmake
  DEPENDS ${PO_FILES} ${TEXT_SOURCE_PATHS} ${INDEBT_ROOT}/tools/po_to_cpp.cmake ${PAGE_SHELL}
  WORKING_DIRECTORY ${INDEBT_ROOT}
  COMMENT "Checking and compiling the translations"
  VERBATIM)
# The template the translators start from, made again after texts change: cmake --build build -t pot
add_custom_target(pot
  COMMAND ${XGETTEXT_COMMAND} -o po/indebt.pot ${TEXT_SOURCES}
  WORKING_DIRECTORY ${INDEBT_ROOT}
  VERBATIM)

