# Checks the gettext catalogues and compiles them into the game: one C++ table of English and
# translated texts per language, so the game needs no gettext when it runs.
#   cmake -DMSGFMT=msgfmt -DMSGCMP=msgcmp -DPOT=indebt.pot -DOUT=catalogue.cpp
#         -DPO_FILES="po/cs.po;po/de.po" -P po_to_cpp.cmake
# With -DSHELL_IN=shell.html -DSHELL_OUT=..., the page's shell is written too, its
# @INDEBT_CATALOGUES@ replaced by the same catalogues as a JavaScript object.
# A catalogue that msgfmt --check finds wrong, with any untranslated or fuzzy entry, or without
# a text the sources have (the .pot made from them now), stops the build.
# A .po's strings are written in C's own quoting, so each is copied as it stands into a C++
# string literal; its lines follow one another as adjacent literals. Semicolons and brackets,
# which CMake's lists would take for their own, travel as octal escapes.

set(body "")
set(tables "")
set(js "")
foreach(po IN LISTS PO_FILES)
  get_filename_component(code ${po} NAME_WE)
  execute_process(COMMAND ${MSGFMT} --check --statistics -o /dev/null ${po}
    RESULT_VARIABLE failed ERROR_VARIABLE statistics OUTPUT_VARIABLE statistics)
  string(STRIP "${statistics}" statistics)
  if(failed OR statistics MATCHES "fuzzy|untranslated")
    message(FATAL_ERROR "${po}: ${statistics}\nEvery entry must be translated and none fuzzy.")
  endif()
  execute_process(COMMAND ${MSGCMP} ${po} ${POT} RESULT_VARIABLE failed ERROR_VARIABLE missing)
  if(failed)
    message(FATAL_ERROR "${po} lacks texts of the sources:\n${missing}")
  endif()
  message(STATUS "${po}: ${statistics}")
  file(READ ${po} content)
  string(REPLACE ";" "\\073" content "${content}")
  string(REPLACE "[" "\\133" content "${content}")
  string(REPLACE "]" "\\135" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")

  # Each entry is gathered as its context, msgid and msgstr; a new msgctxt or msgid (or the end)
  # closes the entry before it. Comments, obsolete entries included, are left out.
  set(entries "")
  set(js_entries "")
  set(count 0)
  set(part "")
  set(ctxt "")
  set(id "")
  set(str "")
  list(APPEND lines "msgctxt \"\"")  # closes the last entry
  foreach(line IN LISTS lines)
    if(line MATCHES "^(msgctxt|msgid|msgstr) (\".*\")[ \t\r]*$")
      set(keyword ${CMAKE_MATCH_1})
      set(quoted "${CMAKE_MATCH_2}")
      if((keyword STREQUAL "msgctxt" OR (keyword STREQUAL "msgid" AND NOT part STREQUAL "msgctxt"))
         AND NOT id STREQUAL "" AND NOT id STREQUAL "\"\"")
        if(ctxt STREQUAL "")
          string(APPEND entries "    {${id}, ${str}},\n")
          string(APPEND js_entries "    ${id}: ${str},\n")
        else()
          string(APPEND entries "    {${ctxt} \"\\004\" ${id}, ${str}},\n")
          string(APPEND js_entries "    ${ctxt} \"\\004\" ${id}: ${str},\n")
        endif()
        math(EXPR count "${count} + 1")
      endif()
      if(keyword STREQUAL "msgctxt" OR (keyword STREQUAL "msgid" AND NOT part STREQUAL "msgctxt"))
        set(ctxt "")
        set(id "")
        set(str "")
      endif()
      set(part ${keyword})
      if(keyword STREQUAL "msgctxt")
        set(ctxt "${quoted}")
      elseif(keyword STREQUAL "msgid")
        set(id "${quoted}")
      else()
        set(str "${quoted}")
      endif()
    elseif(line MATCHES "^(\".*\")[ \t\r]*$")
      if(part STREQUAL "msgctxt")
        string(APPEND ctxt " ${CMAKE_MATCH_1}")
      elseif(part STREQUAL "msgid")
        string(APPEND id " ${CMAKE_MATCH_1}")
      else()
        string(APPEND str " ${CMAKE_MATCH_1}")
      endif()
    endif()
  endforeach()
  string(APPEND body "static const CatalogueEntry ENTRIES_${code}[] = {\n${entries}};\n\n")
  string(APPEND tables "    {\"${code}\", ENTRIES_${code}, ${count}},\n")
  string(APPEND js "  \"${code}\": {\n${js_entries}  },\n")
endforeach()

# JavaScript has no adjacent literals and no octal escapes: the pieces are joined with +,
# JSON-style keys need one string, so each key's pieces are joined into one.
if(DEFINED SHELL_OUT)
  string(REGEX REPLACE "\" \"" "" js "${js}")
  string(REPLACE "\\073" "\\x3b" js "${js}")
  string(REPLACE "\\133" "\\x5b" js "${js}")
  string(REPLACE "\\135" "\\x5d" js "${js}")
  string(REPLACE "\\004" "\\x04" js "${js}")
  file(READ ${SHELL_IN} shell)
  string(REPLACE "@INDEBT_CATALOGUES@" "{\n${js}}" shell "${shell}")
  file(WRITE ${SHELL_OUT}.new "${shell}")
  file(COPY_FILE ${SHELL_OUT}.new ${SHELL_OUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${SHELL_OUT}.new)
endif()

file(WRITE ${OUT}.new "// Made by tools/po_to_cpp.cmake from po/*.po: edit those, not this.\n"
  "#include \"shell/catalogue.h\"\n\n${body}"
  "const Catalogue CATALOGUES[] = {\n${tables}};\n"
  "const int CATALOGUE_COUNT = static_cast<int>(sizeof CATALOGUES / sizeof CATALOGUES[0]);\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
