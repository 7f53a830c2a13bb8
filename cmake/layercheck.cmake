# The layer check: cmake -DROOT=<tree> -DLAYERS=<layers.cmake> -P layercheck.cmake
#
# Reads every source and header under src/, tests/, tools/ and bench/ of ROOT and fails when
#  - a file outside the platform layer (src/platform, its tests, tests/support) includes an SDL,
#    X11 or POSIX header;
#  - an include runs up or across the layers: a folder may include its own headers and those of
#    the layers the build says it stands on (game_module DEPS), nothing else;
#  - a file outside tools/mkdata includes the speech library's headers (espeak-ng/...);
#  - product code includes the data-set writers or the test helpers; a writer in tools/mkdata
#    includes a layer above the one it serves, and a test includes writers above its layer.
# LAYERS is written by the build (game_write_layers): the layers, their folders, what lies below
# each and the layer of every writer. Top-level code (src/main.cpp, tools/mkdata/main.cpp and the
# writers of no layer, the data-set builder's tests, bench/) may include any layer.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT LAYERS)
  message(FATAL_ERROR "layer check: give -DROOT=<tree> -DLAYERS=<layers.cmake>")
endif()
include(${LAYERS})

set(system_headers
  "SDL[^/]*" "SDL2/.*" "X11/.*" "GL/.*" "unistd\\.h" "sys/.*" "fcntl\\.h" "pthread\\.h"
  "dirent\\.h" "sched\\.h" "termios\\.h" "poll\\.h" "netinet/.*" "arpa/.*" "net/.*" "netdb\\.h"
  "ifaddrs\\.h" "dlfcn\\.h" "signal\\.h" "csignal" "semaphore\\.h" "spawn\\.h" "time\\.h"
  "syslog\\.h" "pwd\\.h" "grp\\.h" "glob\\.h" "fnmatch\\.h" "libgen\\.h" "utime\\.h" "strings\\.h"
  "linux/.*" "asm/.*" "mqueue\\.h" "aio\\.h" "ucontext\\.h" "execinfo\\.h")
list(JOIN system_headers "|" system_regex)
set(system_regex "^(${system_regex})$")

# The layer that owns a folder path relative to src/ ("lib/sys/x"), or "" for none.
function(owner_of out path)
  set(best "")
  set(bestlength 0)
  foreach(layer ${GAME_LAYERS})
    set(folder ${GAME_LAYER_FOLDER_${layer}})
    string(REGEX REPLACE "^src/" "" folder "${folder}")
    string(LENGTH "${folder}" length)
    if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER bestlength)
      set(best ${layer})
      set(bestlength ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# May code of layer `from` use layer `to`? "top" stands above everything.
function(may_use out from to)
  if(from STREQUAL "top" OR from STREQUAL to OR to IN_LIST GAME_LAYER_BELOW_${from})
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
  ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h)
list(SORT files)

set(faults)
set(count 0)
foreach(file ${files})
  get_filename_component(dir ${file} DIRECTORY)
  get_filename_component(stem ${file} NAME_WE)
  # The file's kind and layer.
  set(kind product)
  set(layer "")
  if(file MATCHES "^src/")
    string(REGEX REPLACE "^src/?" "" rel "${dir}")
    if(rel STREQUAL "")
      set(layer top)
    else()
      owner_of(layer ${rel})
    endif()
  elseif(file MATCHES "^tests/")
    set(kind test)
    string(REGEX REPLACE "^tests/?" "" rel "${dir}")
    if(rel MATCHES "^support(/|$)")
      set(layer support)
    elseif(rel MATCHES "^tools(/|$)")
      set(layer top)
    else()
      owner_of(layer "${rel}")
    endif()
  elseif(file MATCHES "^tools/mkdata/")
    set(kind writer)
    if(DEFINED GAME_WRITER_LAYER_${stem})
      set(layer ${GAME_WRITER_LAYER_${stem}})
    else()
      set(layer top)
    endif()
  else()
    set(kind writer)
    set(layer top)
  endif()
  if(layer STREQUAL "")
    list(APPEND faults "${file}: lies in no layer folder")
    continue()
  endif()
  set(system_ok FALSE)
  if(layer STREQUAL "platform" OR layer STREQUAL "support")
    set(system_ok TRUE)
  endif()
  if(layer STREQUAL "support")
    set(layer platform)
  endif()

  math(EXPR count "${count} + 1")
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*$" "\\1;\\2" parts
                         "${line}")
    list(GET parts 0 quote)
    list(GET parts 1 name)
    # The speech synthesizer's library is the data-set builder's alone.
    if(name MATCHES "^espeak-ng/" AND NOT file MATCHES "^tools/mkdata/")
      list(APPEND faults "${file}: includes the speech library's header <${name}> (the builder's alone)")
      continue()
    endif()
    if(name MATCHES "${system_regex}")
      if(NOT system_ok)
        list(APPEND faults "${file}: includes the system header <${name}>")
      endif()
      continue()
    endif()
    if(quote STREQUAL "<")
      continue()
    endif()
    # Where the header lies, relative to src/, tests/ or tools/.
    if(name MATCHES "^\\.\\.?/" OR EXISTS ${ROOT}/${dir}/${name})
      get_filename_component(target ${ROOT}/${dir}/${name} ABSOLUTE)
      file(RELATIVE_PATH target ${ROOT} ${target})
      string(REGEX REPLACE "^(src|tests|tools)/" "" target "${target}")
    else()
      set(target ${name})
    endif()
    get_filename_component(targetdir "${target}" DIRECTORY)
    if(target MATCHES "^mkdata/")
      get_filename_component(writer ${target} NAME_WE)
      set(to top)
      if(DEFINED GAME_WRITER_LAYER_${writer})
        set(to ${GAME_WRITER_LAYER_${writer}})
      endif()
      if(kind STREQUAL "product")
        list(APPEND faults "${file}: includes the data-set writer \"${name}\"")
        continue()
      endif()
    elseif(target MATCHES "^support/")
      if(NOT kind STREQUAL "test")
        list(APPEND faults "${file}: includes the test helper \"${name}\"")
      endif()
      continue()
    else()
      owner_of(to "${targetdir}")
      if(to STREQUAL "")
        continue()
      endif()
    endif()
    may_use(ok ${layer} ${to})
    if(NOT ok)
      list(APPEND faults "${file}: includes \"${name}\" of ${to}, which ${layer} does not stand on")
    endif()
  endforeach()
endforeach()

list(LENGTH faults nfaults)
if(nfaults GREATER 0)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "layer check: ${nfaults} include(s) break the layers:\n  ${text}")
endif()
message(STATUS "layer check: ${count} files, every include within its layers")
