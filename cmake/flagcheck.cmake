# The floating-point flags of the game's code: cmake -DCOMMANDS=<compile_commands.json> -P flagcheck.cmake
#
# Every compilation of a source under src/game/ (or of a group of them, in a build that compiles
# the game's libraries in groups) must end up with -ffp-contract=off (the last -ffp-contract=
# option wins) and without -ffast-math, -Ofast or x87 arithmetic, so that the game's arithmetic is
# the same in every build. Fails naming the first source that breaks it.
cmake_minimum_required(VERSION 3.25)

if(NOT COMMANDS OR NOT EXISTS ${COMMANDS})
  message(FATAL_ERROR "flag check: give -DCOMMANDS=<compile_commands.json>")
endif()

file(STRINGS ${COMMANDS} lines REGEX "^[ \t]*\"command\":")
set(count 0)
foreach(line ${lines})
  # A game source, or a group of them (the game's libraries compiled in groups, GAME_UNITY).
  if(NOT line MATCHES "[ /]src/game/[^ ]*\\.cpp\"?,?$" AND
     NOT line MATCHES "/CMakeFiles/game_[a-z]+\\.dir/Unity/[^ ]*\\.cxx\"?,?$")
    continue()
  endif()
  string(REGEX MATCH "[^ /]+/[^ /\"]+\\.(cpp|cxx)" source "${line}")
  string(REGEX MATCHALL "-ffp-contract=[a-z]+" contract "${line}")
  list(LENGTH contract n)
  set(last "")
  if(n GREATER 0)
    list(GET contract -1 last)
  endif()
  if(NOT last STREQUAL "-ffp-contract=off")
    message(FATAL_ERROR "flag check: ${source} is not compiled with -ffp-contract=off")
  endif()
  if(line MATCHES " -ffast-math| -Ofast| -mfpmath=387| -funsafe-math-optimizations")
    message(FATAL_ERROR "flag check: ${source} is compiled with inexact floating-point options")
  endif()
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "flag check: no compilation of the game's code in ${COMMANDS}")
endif()
message(STATUS "flag check: ${count} compilations of the game's code")
