# game_module(TARGET FOLDER [DEPS target...])
# One static library per layer folder, made from every .cpp in the folder. A folder with no
# sources yet makes no target, so layers appear as code arrives. The declared DEPS are kept
# whether or not the folder has code, so a layer links through a missing middle layer to the
# layers below it, and the layer check and the test programs can ask what lies below a layer.
function(game_module target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY GAME_LAYERS ${target})
  set_property(GLOBAL PROPERTY GAME_LAYER_FOLDER_${target} ${folder})
  set_property(GLOBAL PROPERTY GAME_LAYER_DEPS_${target} ${ARG_DEPS})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  game_link_targets(deps ${ARG_DEPS})
  target_link_libraries(${target} PUBLIC ${deps})
  # Extra settings for a folder (system libraries, definitions) live beside its sources.
  if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/module.cmake)
    include(${CMAKE_SOURCE_DIR}/${folder}/module.cmake)
  endif()
  # In groups, unless the library or one below it is kept apart (GAME_UNITY_APART).
  if(GAME_UNITY)
    game_layers_below(below ${target})
    set(apart FALSE)
    foreach(layer ${target} ${below})
      if(layer IN_LIST GAME_UNITY_APART)
        set(apart TRUE)
      endif()
    endforeach()
    if(NOT apart)
      game_unitygroups(${target} "${sources}")
    endif()
  endif()
endfunction()

# game_link_targets(OUT layer...): the libraries that stand for the layers: a layer that has
# no library yet stands aside for the layers it is declared on.
function(game_link_targets out)
  set(result)
  foreach(layer ${ARGN})
    if(TARGET ${layer})
      list(APPEND result ${layer})
    else()
      get_property(deps GLOBAL PROPERTY GAME_LAYER_DEPS_${layer})
      game_link_targets(below ${deps})
      list(APPEND result ${below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# game_layers_below(OUT layer): every layer below the given one (declared or not yet built).
function(game_layers_below out layer)
  set(result)
  get_property(pending GLOBAL PROPERTY GAME_LAYER_DEPS_${layer})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST result)
      list(APPEND result ${next})
      get_property(deps GLOBAL PROPERTY GAME_LAYER_DEPS_${next})
      list(APPEND pending ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The sources with a line matching regex into `matching`, the others into `rest`.
function(game_splitsources matching rest sources regex)
  set(yes)
  set(no)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "${regex}")
    if(lines)
      list(APPEND yes ${source})
    else()
      list(APPEND no ${source})
    endif()
  endforeach()
  set(${matching} ${yes} PARENT_SCOPE)
  set(${rest} ${no} PARENT_SCOPE)
endfunction()

# game_markedtests(OUT SOURCES MARK): the gtest patterns a test file lists on its lines of the form
#   // MARK: Suite Suite.Test ...
# (a bare name is the whole suite).
function(game_markedtests out sources mark)
  set(result)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^// ${mark}:")
    foreach(line ${lines})
      string(REGEX REPLACE "^// ${mark}:" "" line "${line}")
      separate_arguments(suites UNIX_COMMAND "${line}")
      foreach(suite ${suites})
        if(suite MATCHES "\\.")
          list(APPEND result ${suite})
        else()
          list(APPEND result ${suite}.*)
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# game_test(FOLDER [DEPS target...]): one GoogleTest program per test folder, from every .cpp in it.
# A test file names the suites where threads meet on lines of the form
#   // ThreadSanitizer: Suite Suite.Test ...
# (a bare name is the whole suite). Those tests carry the CTest label "threads", which the
# ThreadSanitizer run selects; with GAME_TESTS_THREADED on, only they are registered and only the
# files that name them are compiled.
# Tests that hold the real clock to a bound (time-outs of a dialogue, a link's dead-line seen by
# two processes) are named the same way on "// RealClock:" lines: they run one at a time (the
# lock "realclock"), so two of them never load the machine together, and beside the other tests,
# since they mostly wait. Should the other tests' load push one past its bound, ./test runs the
# failed ones once more, alone. Their cost (a thousand; tests/CMakeLists.txt gives the longest
# more; CTest keeps a given cost in every run) puts them before every other test, so the lock is
# taken again as soon as it is free and their chain runs beside the other tests from the start,
# not alone at the end. (In the ThreadSanitizer build they still run alone.) Those that run a child
# inside Xvfb (the real window, a program drawing on the virtual clock) keep a processor busy,
# where the others mostly wait: they form chains of their own (the lock "realclockscreen"; the
# longest of them take "realclockscreen2", GAME_SCREEN_CHAIN2 below) beside the first, so that none
# waits for another.
# ./test runs two jobs more than there are processors, the slots the chains leave mostly idle.
# game_filescopenames(OUT SOURCE): the names a file declares at file scope (the lines that start
# in the first column: a function's, a variable's, a type's or an alias's name; and every macro
# it defines), the names that could meet another file's in one translation unit. The reading is
# rough and errs on the side of more names (a word before a bracket on such a line counts).
function(game_filescopenames out source)
  set(result)
  file(STRINGS ${source} lines REGEX "^([A-Za-z_]|[ \t]*#[ \t]*define)")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND result ${CMAKE_MATCH_1})
    elseif(line MATCHES "^(namespace|TEST|INSTANTIATE_|template|extern \"C\"|using namespace)")
      # (A namespace or test framework's macro; a template's name is on its next line.)
    elseif(line MATCHES "^(struct|class|union|enum class|enum struct|enum)[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND result ${CMAKE_MATCH_2})
    elseif(line MATCHES "^using[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*=")
      list(APPEND result ${CMAKE_MATCH_1})
    elseif(line MATCHES "^([^(=[{;]*[^A-Za-z0-9_(=[{;])?([A-Za-z_][A-Za-z0-9_]*)[ \t]*[(=[{;]")
      list(APPEND result ${CMAKE_MATCH_2})
      # The later names of one declaration ("int a = 1, b = 2;").
      string(REGEX MATCHALL ",[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*=" more "${line}")
      foreach(m IN LISTS more)
        string(REGEX REPLACE "^,[ \t]*([A-Za-z_][A-Za-z0-9_]*).*" "\\1" m "${m}")
        list(APPEND result ${m})
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# game_includedheader(OUT DIR LINE): the project header an #include "..." line of a file in DIR
# names, found beside the file, then under src, tests and tools (its real path); empty for a
# header found nowhere there (a system or generated one).
function(game_includedheader out dir line)
  string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
  foreach(root ${dir} ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
    if(EXISTS ${root}/${name})
      get_filename_component(header ${root}/${name} REALPATH)
      set(${out} ${header} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# game_seennames(OUT SOURCE): the file-scope names of the project's headers a file includes, and
# of the project's headers they include in turn (a header is found beside its includer, then
# under src, tests and tools; a system header is not read). Each header is read once a
# configuration (its names kept in a global property).
function(game_seennames out source)
  get_property(known GLOBAL PROPERTY game_seen_${source} SET)
  if(known)
    get_property(result GLOBAL PROPERTY game_seen_${source})
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY game_seen_${source} "") # an include cycle ends here
  set(result)
  get_filename_component(dir ${source} DIRECTORY)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    game_includedheader(header ${dir} "${line}")
    if(header)
      game_filescopenames(own ${header})
      game_seennames(seen ${header})
      list(APPEND result ${own} ${seen})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set_property(GLOBAL PROPERTY game_seen_${source} "${result}")
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# game_ownheadernames(OUT SOURCE): the file-scope names of the header of the source's own name
# that it includes (foo.h for foo.cpp, found as game_seennames finds headers), empty if none.
function(game_ownheadernames out source)
  set(result)
  get_filename_component(dir ${source} DIRECTORY)
  get_filename_component(stem ${source} NAME_WE)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*/)?${stem}\\.h\"")
  foreach(line IN LISTS includes)
    game_includedheader(header ${dir} "${line}")
    if(header)
      game_filescopenames(own ${header})
      list(APPEND result ${own})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# game_unitygroups(TARGET SOURCES): compiles a test program's files a few to a translation unit
# (CMake's unity build, in groups): each file joins the first group that holds fewer than
# GAME_TEST_UNITY_BATCH files and where no name meets another of the same name: none of the file's
# own file-scope names is declared by a file of the group or by a header one of them includes,
# and none of the group's own names is declared by a header the file includes. So helpers of the
# same name in two files (each in its own unnamed namespace), or a helper and a header's name,
# never meet; two files that include the same header can share a group. New files are grouped
# the same way with no list to keep. A file that must stay alone says so on a line
# "// Unity: alone".
set(GAME_TEST_UNITY_BATCH 8)
function(game_unitygroups target sources)
  set(groups 0)
  foreach(source ${sources})
    file(STRINGS ${source} alone REGEX "^// Unity: alone")
    if(alone)
      set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    game_filescopenames(names ${source})
    game_seennames(seen ${source})
    # The names the file's own header (its name's, foo.h for foo.cpp) declares are the ones the
    # file defines for the others (a library's functions): every file that includes the header
    # shares them, so they meet no other. (Were one defined by two files of a group, the two
    # would break the one-definition rule alone too.)
    game_ownheadernames(api ${source})
    if(names AND api)
      list(REMOVE_ITEM names ${api})
    endif()
    set(chosen -1)
    if(groups GREATER 0)
      math(EXPR last "${groups} - 1")
      foreach(g RANGE ${last})
        if(group_${g}_count LESS GAME_TEST_UNITY_BATCH)
          set(clash FALSE)
          foreach(n ${names})
            if(n IN_LIST group_${g}_names OR n IN_LIST group_${g}_seen)
              set(clash TRUE)
              break()
            endif()
          endforeach()
          if(NOT clash)
            foreach(n ${seen})
              if(n IN_LIST group_${g}_names)
                set(clash TRUE)
                break()
              endif()
            endforeach()
          endif()
          if(NOT clash)
            set(chosen ${g})
            break()
          endif()
        endif()
      endforeach()
    endif()
    if(chosen EQUAL -1)
      set(chosen ${groups})
      math(EXPR groups "${groups} + 1")
      set(group_${chosen}_count 0)
      set(group_${chosen}_names)
      set(group_${chosen}_seen)
    endif()
    math(EXPR group_${chosen}_count "${group_${chosen}_count} + 1")
    list(APPEND group_${chosen}_names ${names})
    list(APPEND group_${chosen}_seen ${seen})
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${target}_${chosen})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC warns of a type in an unnamed namespace that a class outside it derives from (a test
  # fixture and its tests) when the file is included, not compiled on its own: it is meant for
  # headers, and in a group every test file is included. Alone the files never meet it.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# A test's time-out in seconds: long enough for the whole games some tests play in the
# sanitizer build on a machine loaded by other work (on six cores at load 25-30 one test of
# SnapshotGames took 842 s, GameRun's suite over 900 s); a hang still ends the run.
set(GAME_TEST_TIMEOUT 1800)

# The walks under Xvfb form two chains (two at a time) rather than one: each keeps about one
# processor busy, and one chain alone held a two-core run's tests to its own length (1,920 s,
# the whole test phase, at 130 % of the two processors). The longest walks take the second
# lock, about half the chain's time between them (on two cores: the keyboard's game 400-670 s,
# the derby 140 s, the season's week 115 s, against about 900 s for the rest); any other walk
# takes the first. (A lock is given once, here: CTest adds a lock set again to the ones a test
# has.)
set(GAME_SCREEN_CHAIN2
  KeyboardGameUnderXvfb.APersonPitchesAHalfInningFieldsAndBatsAtTheKeyboard
  ModesUnderXvfb.ADerbyFromTeamSelectToItsResults
  SeasonWeekRoad.AWeekSimulatedSavedReadFromItsFileAndLoadedAfterARestart)

function(game_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  game_splitsources(threadedsources unused "${sources}" "^// ThreadSanitizer:")
  # The tests on the real clock that run a child inside Xvfb (their files use the Xvfb runner)
  # keep the processor busy while they run; the others (dialogues, links) mostly wait.
  game_splitsources(screensources linksources "${sources}"
                    "^#include \"(support/xvfbrun|xvfbchild)\\.h\"")
  game_markedtests(threaded "${sources}" ThreadSanitizer)
  game_markedtests(realclock "${linksources}" RealClock)
  game_markedtests(screen "${screensources}" RealClock)
  game_markedtests(own "${sources}" OwnProcess)
  if(GAME_TESTS_THREADED)
    if(NOT threaded)
      return()
    endif()
    set(sources ${threadedsources})
  endif()
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests
                                             ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_options(${name} PRIVATE ${GAME_UNOPTIMIZED})
  if(GAME_TEST_UNITY)
    game_unitygroups(${name} "${sources}")
  endif()
  if(TARGET test_pch)
    target_precompile_headers(${name} REUSE_FROM test_pch)
  endif()
  # The threaded tests that also run alone: a pattern of one list that the other names exactly
  # or covers with its whole suite.
  set(threadedalone)
  foreach(t ${threaded})
    string(REGEX REPLACE "\\..*" ".*" suite "${t}")
    foreach(r ${realclock})
      string(REGEX REPLACE "\\..*" ".*" rsuite "${r}")
      if(t STREQUAL r OR r STREQUAL suite)
        list(APPEND threadedalone ${t})
      elseif(t STREQUAL rsuite)
        list(APPEND threadedalone ${r})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES threadedalone)
  list(JOIN threaded ":" threadedfilter)
  list(JOIN realclock ":" realclockfilter)
  list(JOIN threadedalone ":" threadedalonefilter)
  list(JOIN screen ":" screenfilter)
  set(list ${name}_TESTS)
  # gtest_discover_tests(FILTER LIST PROPERTIES...), skipped when the filter selects nothing.
  macro(game_discover filter)
    if(NOT "${filter}" STREQUAL "" AND NOT "${filter}" STREQUAL "-")
      gtest_discover_tests(${name} TEST_FILTER "${filter}" TEST_LIST ${list}
                           DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${GAME_TEST_TIMEOUT} ${ARGN})
      set(list ${list}_)
    endif()
  endmacro()
  if(GAME_TESTS_THREADED)
    if(realclock)
      game_discover("${threadedfilter}-${realclockfilter}" LABELS threads)
      # Under ThreadSanitizer, several times slower, they still run alone.
      game_discover("${threadedalonefilter}" LABELS threads RUN_SERIAL TRUE)
    else()
      game_discover("${threadedfilter}" LABELS threads)
    endif()
  else()
    # (The other threaded tests run with their suites: the label matters in the other build.)
    game_discover("${threadedalonefilter}" LABELS threads RESOURCE_LOCK realclock COST 1000)
    if(realclock)
      # (The threaded ones among them were registered above with their label.)
      game_discover("${realclockfilter}-${threadedfilter}" RESOURCE_LOCK realclock COST 1000)
    endif()
    if(screen)
      # (None of them is threaded.)
      list(JOIN GAME_SCREEN_CHAIN2 ":" chain2filter)
      game_discover("${screenfilter}-${chain2filter}" RESOURCE_LOCK realclockscreen COST 1000)
      game_discover("${chain2filter}" RESOURCE_LOCK realclockscreen2 COST 1000)
    endif()
    # Suites whose tests must each start from a fresh process (named on "// OwnProcess:" lines:
    # a test leaves state behind that the next one trips on), one test at a time.
    if(own)
      list(JOIN own ":" ownfilter)
      game_discover("${ownfilter}")
    endif()
    # The rest, a test of CTest's for each suite (game_discoversuites).
    set(apart ${threadedalone} ${realclock} ${screen} ${own})
    list(JOIN apart ":" apartfilter)
    game_discoversuites(${name} "*-${apartfilter}")
  endif()
endfunction()

# game_discoversuites(TARGET FILTER [PROPERTY VALUE...]): registers, once TARGET is linked, one
# test of CTest's for each suite of the GoogleTest program that FILTER selects, named after the
# suite, its tests run in one process (cmake/gtestsuites.cmake). The sanitizer build's start of
# a process costs about half a second of processor time, more than most tests take: a process a
# suite in place of one a test saves most of it. Tests that must run apart (on the real clock,
# under the ThreadSanitizer) are registered one by one (game_discover).
function(game_discoversuites target filter)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(props TIMEOUT ${GAME_TEST_TIMEOUT} ${ARGN})
  string(REPLACE ";" "|" props "${props}")
  add_custom_command(TARGET ${target} POST_BUILD BYPRODUCTS ${out}
                     COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> "-DFILTER=${filter}"
                             -DOUT=${out} -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR} "-DPROPS=${props}"
                             -P ${CMAKE_SOURCE_DIR}/cmake/gtestsuites.cmake
                     VERBATIM)
  # Read by CTest: the list once the program is built, a failing test until then.
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(WRITE ${include}
       "if(EXISTS [==[${out}]==])\n  include([==[${out}]==])\nelse()\n"
       "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# game_write_layers(FILE): the layers, their folders, what lies below each and the layer of each
# data-set writer, for the layer check (cmake/layercheck.cmake).
function(game_write_layers path)
  get_property(layers GLOBAL PROPERTY GAME_LAYERS)
  set(text "# Written by the build (game_write_layers).\nset(GAME_LAYERS ${layers})\n")
  foreach(layer ${layers})
    get_property(folder GLOBAL PROPERTY GAME_LAYER_FOLDER_${layer})
    game_layers_below(below ${layer})
    string(APPEND text "set(GAME_LAYER_FOLDER_${layer} ${folder})\n")
    string(APPEND text "set(GAME_LAYER_BELOW_${layer} ${below})\n")
  endforeach()
  get_property(writers GLOBAL PROPERTY GAME_WRITERS)
  foreach(w ${writers})
    get_property(layer GLOBAL PROPERTY GAME_WRITER_LAYER_${w})
    string(APPEND text "set(GAME_WRITER_LAYER_${w} ${layer})\n")
  endforeach()
  file(CONFIGURE OUTPUT ${path} CONTENT "${text}" @ONLY)
endfunction()
