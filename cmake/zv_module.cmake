# zv_module(<name> [SUBDIRS <folders>...] [DEPS <targets>...])
# Builds every .cpp of the calling folder (and of the named subfolders, which
# belong to the same layer) into the static library zv_<name>. A folder without sources yet gives an interface library so
# that later layers can already name it.
set(ZV_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(ZV_WERROR)
  list(APPEND ZV_WARNINGS -Werror)
endif()
if(ZV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
# libFuzzer's coverage in every library; fuzz/ links the fuzzer's own main.
if(ZV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT ZV_SANITIZE)
    message(FATAL_ERROR "ZV_FUZZ needs clang and ZV_SANITIZE=ON")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

function(zv_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(sub IN LISTS ARG_SUBDIRS)
    file(GLOB sub_srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp")
    list(APPEND srcs ${sub_srcs})
  endforeach()
  set(target zv_${name})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}" "${ZV_GENERATED_DIR}")
    target_compile_options(${target} PRIVATE ${ZV_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}" "${ZV_GENERATED_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zv_tests(<folder-under-tests> DEPS <targets>... [WRAPPER <command>...]
#          [SPLIT <gtest filter>...])
# One test program per source folder, run as one CTest entry (through the
# wrapper command when one is given, such as a virtual display). SPLIT runs
# the tests each filter names as a CTest entry of their own (named after the
# filter), so long programs run side by side; the main entry runs the rest.
function(zv_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS;WRAPPER;SPLIT" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" exe "test_${folder}")
  add_executable(${exe} ${srcs})
  target_compile_options(${exe} PRIVATE ${ZV_WARNINGS})
  # Tests hand the code foreign pointers and damaged buffers on purpose; GCC's
  # optimised flow analysis reports those paths (and std::string copies in
  # GCC 12) as errors. The sanitised build checks them at run time instead.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${exe} PRIVATE
      $<$<CONFIG:Release,RelWithDebInfo>:-Wno-restrict -Wno-array-bounds -Wno-free-nonheap-object>)
  endif()
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} zv_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # Some tests read the packed sample content.
  add_dependencies(${exe} content_packed)
  set(rest_filter)
  foreach(filter IN LISTS ARG_SPLIT)
    string(REGEX REPLACE "[^A-Za-z0-9]+" "_" part "${filter}")
    string(REGEX REPLACE "_+$" "" part "${part}")
    add_test(NAME ${exe}_${part} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${exe}> --gtest_color=no
      --gtest_filter=${filter})
    set_tests_properties(${exe}_${part} PROPERTIES ENVIRONMENT "TZ=UTC" TIMEOUT 600)
    if(rest_filter)
      string(APPEND rest_filter ":${filter}")
    else()
      set(rest_filter "-${filter}")
    endif()
  endforeach()
  if(rest_filter)
    add_test(NAME ${exe} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${exe}> --gtest_color=no
      --gtest_filter=${rest_filter})
  else()
    add_test(NAME ${exe} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${exe}> --gtest_color=no)
  endif()
  set_tests_properties(${exe} PROPERTIES ENVIRONMENT "TZ=UTC" TIMEOUT 600)
endfunction()
