# orvel_library(NAME <target> [SOURCES ...] [DEPS ...] [PRIVATE_DEPS ...])
# One library per folder: public headers under include/<NAME>/, sources beside them.
function(orvel_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    # Headers only.
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# orvel_test(NAME <target> SOURCES ... DEPS ...)
# A GoogleTest executable run through CTest; each test case runs in its own
# process with its own temporary XDG folders (see tests/support).
function(orvel_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE orvel_test_main ${ARG_DEPS})
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endfunction()

# orvel_benchmark(NAME <target> SOURCES ... DEPS ...)
function(orvel_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE orvel_bench_main ${ARG_DEPS})
  add_dependencies(bench ${ARG_NAME})
endfunction()

# orvel_add_folders(<prefix> <folder>...)
# Adds each `<prefix><folder>` below the current source folder that has a
# CMakeLists.txt, so a folder joins the build as soon as it has one.
macro(orvel_add_folders prefix)
  foreach(folder ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${prefix}${folder}/CMakeLists.txt)
      add_subdirectory(${prefix}${folder})
    endif()
  endforeach()
endmacro()
