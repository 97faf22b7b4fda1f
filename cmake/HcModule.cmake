# One static library per engine or game folder. The sources are globbed so a
# new behaviour is just a new .h/.cpp pair; CONFIGURE_DEPENDS re-runs the glob
# on every build. An engine folder's real backends live in its backend/
# subfolder and build into the same library.
function(hc_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/backend/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE hc_options ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test executable per folder under tests/: every *_test.cpp in it.
function(hc_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} hc_testsupport GTest::gtest_main GTest::gmock hc_options)
  # Tests run through `env` so each gets the whole environment (a test
  # property would be split at its semicolons on the way to ctest).
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;HOUSECAT_ASSETS=${HC_ASSET_DIR};SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
