# Every module is a static library made of the .cpp files in its folder, and every test folder is
# one GoogleTest program made of the .cpp files in it. Globbing keeps the lists out of the way of
# people adding files to different modules at the same time.

function(qb_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# The screens register their classes with static objects, and nothing else refers to most of them,
# so a linker that pulls files out of an archive only when they are needed would quietly drop them.
# A screen library is therefore an object library, and every screen library adds its objects to
# qb_screens as it is declared. Whatever runs the storyboard (the program, the screens' tests)
# links qb_screens and gets every screen, including ones added after it was written: a new screen
# folder needs nothing but its own `qb_screen_module(...)` line. A screen library may depend on
# another one for its headers; the objects come from qb_screens alone, once.
add_library(qb_screens INTERFACE)

function(qb_screen_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  target_sources(qb_screens INTERFACE "$<TARGET_OBJECTS:${name}>")
  target_link_libraries(qb_screens INTERFACE ${name})
endfunction()

# A test program made of the .cpp files of its folder. With SCREENS it runs the storyboard: it
# links every screen (qb_screens) and also proves that every scene of the storyboard loads in it.
# Its tests find the files of their folder's fixtures/ through QB_TEST_FIXTURES_DIR, an absolute
# path, rather than through __FILE__, which some build tools (Ninja) pass relative to the build.
# CHILDREN lists the tests (GoogleTest patterns) that are the inner half of another test, which
# runs them in a child process with the environment they need (a private desktop, a display): on
# their own they have nothing to check, so ctest does not list them.
function(qb_test_program name)
  cmake_parse_arguments(ARG "SCREENS" "" "DEPENDS;CHILDREN" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  if(ARG_SCREENS)
    list(APPEND sources "${PROJECT_SOURCE_DIR}/tests/screens/EveryStoryboardScene.cpp")
    list(APPEND ARG_DEPENDS qb_screens)
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE QB_TEST_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} qb_test_support GTest::gmock GTest::gtest_main)
  set(filter)
  if(ARG_CHILDREN)
    list(JOIN ARG_CHILDREN ":" children)
    set(filter TEST_FILTER "-${children}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${filter} PROPERTIES ENVIRONMENT "QB_TEST=1")
endfunction()
