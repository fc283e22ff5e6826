# The lean build (scripts/test, CI).
# The program's own sources compile one by one, as scripts/run compiles them,
# so a missing include fails here too; cmake/bundled_compile gives each the
# standard and Qt headers its first lines include precompiled.

# The libraries and programs the folders declare.
function(vorlen_compiled_targets out)
  set(found)
  foreach(dir ${ARGN})
    get_property(dir_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${dir_targets})
      get_target_property(kind ${target} TYPE)
      if(kind MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        list(APPEND found ${target})
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(bundled_dirs ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/companions)
if(VORLEN_BUILD_BENCH)
  list(APPEND bundled_dirs ${CMAKE_SOURCE_DIR}/bench)
endif()
set(bundled_launcher ${CMAKE_SOURCE_DIR}/cmake/bundled_compile ${CMAKE_CXX_COMPILER_LAUNCHER})
vorlen_compiled_targets(bundled_targets ${bundled_dirs})
set_target_properties(${bundled_targets} PROPERTIES CXX_COMPILER_LAUNCHER "${bundled_launcher}")

# The tests compile in batches (unity build). cmake/unity_groups.py chooses
# batches in which no file can change what another one means; it runs again
# whenever a source or header changes.
if(NOT VORLEN_BUILD_TESTS)
  return()
endif()
find_program(VORLEN_CTAGS ctags)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
if(NOT VORLEN_CTAGS)
  message(STATUS "universal-ctags not found: the tests compile file by file")
  return()
endif()

set(unity_list ${CMAKE_BINARY_DIR}/unity-sources.tsv)
set(unity_text "")
set(unity_targets)
vorlen_compiled_targets(test_targets ${CMAKE_SOURCE_DIR}/tests)
foreach(target ${test_targets})
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batched 0)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    # Files with options of their own are compiled alone anyway.
    get_source_file_property(options ${path} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    get_source_file_property(definitions ${path} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    if(options OR definitions)
      continue()
    endif()
    string(APPEND unity_text "${target}\t${path}\n")
    math(EXPR batched "${batched} + 1")
  endforeach()
  if(batched GREATER 1)
    list(APPEND unity_targets ${target})
  endif()
endforeach()
file(WRITE ${unity_list} "${unity_text}")

set(unity_groups ${CMAKE_BINARY_DIR}/unity-groups.tsv)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py ${unity_list} 48 ${unity_groups}
  RESULT_VARIABLE unity_result)
if(NOT unity_result EQUAL 0)
  message(FATAL_ERROR "cmake/unity_groups.py failed (${unity_result})")
endif()

file(STRINGS ${unity_groups} unity_lines)
foreach(line ${unity_lines})
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 path)
  list(GET fields 1 group)
  string(REGEX REPLACE "_[0-9]+$" "" target "${group}")
  set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
endforeach()
foreach(target ${unity_targets})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A test fixture in an anonymous namespace is file-local as written; in a
  # batch GCC would take it for a header's and warn.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endforeach()

# A changed source or header may change which files can share a batch.
file(GLOB_RECURSE unity_inputs ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
     ${CMAKE_SOURCE_DIR}/tests/*.cpp ${CMAKE_SOURCE_DIR}/tests/*.h ${CMAKE_SOURCE_DIR}/companions/*.cpp
     ${CMAKE_SOURCE_DIR}/companions/*.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${unity_inputs} ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py)
