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

# The program's own modules (see foundation/Modules.h): built into one folder
# of the build and installed beside the executable, under ../lib/orvel.
include(GNUInstallDirs)
set(ORVEL_BUILD_MODULE_FOLDER ${CMAKE_BINARY_DIR}/modules)
file(RELATIVE_PATH ORVEL_INSTALLED_MODULE_FOLDER
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/orvel)

# orvel_module(NAME <target> SOURCES ... DEPS ... [FOR <library>])
# A module loaded at run time by foundation::Modules; it links only the
# libraries it wraps, never our static libraries (their state would be a second
# copy). The library `FOR` loads it, so whatever links that library builds it.
function(orvel_module)
  cmake_parse_arguments(ARG "" "NAME;FOR" "SOURCES;DEPS" ${ARGN})
  add_library(${ARG_NAME} MODULE ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
  # Only the entry is exported, so no name of the module's binds to one of the program's.
  set_target_properties(${ARG_NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ORVEL_BUILD_MODULE_FOLDER}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${ARG_NAME} PRIVATE -Wl,--no-undefined)
  endif()
  install(TARGETS ${ARG_NAME} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/orvel)
  if(ARG_FOR)
    add_dependencies(${ARG_FOR} ${ARG_NAME})
  endif()
endfunction()
