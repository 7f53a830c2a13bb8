# The layer check's rules, one small tree per case: a file with one include, checked against the
# build's real layers. cmake -DCHECK=<layercheck.cmake> -DLAYERS=<layers.cmake> -DWORK=<dir> -P
cmake_minimum_required(VERSION 3.25)

# file | include as written | expected (pass or fail)
set(cases
  "src/lib/sys/a.cpp|\"lib/sys/memory.h\"|pass"
  "src/lib/gfx/a.cpp|\"lib/sys/memory.h\"|pass"
  "src/lib/gfx/a.cpp|\"platform/window.h\"|pass"
  "src/game/flow/a.cpp|\"game/league/stats.h\"|pass"
  "src/main.cpp|\"game/flow/gamemain.h\"|pass"
  "src/platform/a.cpp|<SDL2/SDL.h>|pass"
  "src/lib/sys/a.cpp|<cstdio>|pass"
  "tests/platform/a_test.cpp|<csignal>|pass"
  "tests/support/a.cpp|<X11/Xlib.h>|pass"
  "tests/lib/sys/a_test.cpp|\"mkdata/archivewriter.h\"|pass"
  "tests/lib/sys/a_test.cpp|\"support/xdriver.h\"|pass"
  "tests/game/flow/a_test.cpp|\"game/league/writtenleague.h\"|pass"
  "tests/tools/mkdata/a_test.cpp|\"mkdata/leaguewriter.h\"|pass"
  "tools/mkdata/main.cpp|\"game/league/stock.h\"|pass"
  "tools/mkdata/leaguewriter.cpp|\"mkdata/archivewriter.h\"|pass"
  "tools/mkdata/speechsynth.cpp|<espeak-ng/speak_lib.h>|pass"
  "src/platform/a.cpp|\"lib/sys/memory.h\"|fail"
  "src/lib/sys/a.cpp|\"lib/gfx/window.h\"|fail"
  "src/lib/sys/a.cpp|\"lib/font/text.h\"|fail"
  "src/lib/sys/a.cpp|\"../gfx/window.h\"|fail"
  "src/lib/gfx/a.cpp|\"game/league/roster.h\"|fail"
  "src/lib/snd/a.cpp|\"lib/net/net.h\"|fail"
  "src/game/league/a.cpp|\"game/flow/matchstate.h\"|fail"
  "src/lib/sys/a.cpp|<unistd.h>|fail"
  "src/lib/sys/a.cpp|<csignal>|fail"
  "src/game/flow/a.cpp|<SDL2/SDL.h>|fail"
  "src/game/flow/a.cpp|\"SDL.h\"|fail"
  "src/lib/sys/a.cpp|\"mkdata/archivewriter.h\"|fail"
  "src/lib/sys/a.cpp|\"support/xdriver.h\"|fail"
  "tests/lib/sys/a_test.cpp|<sys/stat.h>|fail"
  "tests/lib/sys/a_test.cpp|\"mkdata/leaguewriter.h\"|fail"
  "tests/game/league/a_test.cpp|\"game/flow/matchstate.h\"|fail"
  "tools/mkdata/archivewriter.cpp|\"game/league/stock.h\"|fail"
  "tools/mkdata/archivewriter.cpp|\"mkdata/leaguewriter.h\"|fail"
  "src/game/ingame/a.cpp|<espeak-ng/speak_lib.h>|fail"
  "src/main.cpp|<espeak-ng/speak_lib.h>|fail"
  "tests/tools/mkdata/a_test.cpp|<espeak-ng/speak_lib.h>|fail")

set(wrong 0)
set(index 0)
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 include)
  list(GET parts 2 expected)
  math(EXPR index "${index} + 1")
  set(root ${WORK}/case${index})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/${file} "#include ${include}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DLAYERS=${LAYERS} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result EQUAL 0)
    set(got pass)
  else()
    set(got fail)
    # A refusal names the file.
    if(NOT out MATCHES "${file}:")
      set(got "fail without naming ${file}")
    endif()
  endif()
  if(NOT got STREQUAL expected)
    message(SEND_ERROR "${file} with #include ${include}: expected ${expected}, got ${got}\n${out}")
    math(EXPR wrong "${wrong} + 1")
  endif()
endforeach()
if(wrong GREATER 0)
  message(FATAL_ERROR "${wrong} case(s) wrong")
endif()
list(LENGTH cases n)
message(STATUS "layer check: ${n} cases as expected")
