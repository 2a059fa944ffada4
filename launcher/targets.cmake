# The launcher's targets, shared by the Linux build and the Windows cross build:
# the same sources over a different platform layer.
# Expects VARNOK_EMBEDDED_SOURCE (the generated release source); the tests are built where GTest::gtest_main exists.
set(launcher_dir ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(tests_dir ${launcher_dir}/../tests/launcher ABSOLUTE)

if(WIN32)
  set(platform windows)
  set(program Varnok-Compta)
  set(system_libraries bcrypt shell32 user32)
  set(program_resources ${launcher_dir}/app.rc)
else()
  set(platform linux)
  set(program varnok-compta)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  set(system_libraries OpenSSL::Crypto)
  set(program_resources)
endif()

set(warnings $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic>)

add_library(launcher-core STATIC
  ${launcher_dir}/main_windows.cpp
  ${launcher_dir}/folders.cpp
  ${launcher_dir}/failure_text.cpp
  ${launcher_dir}/platform_${platform}.cpp)
target_include_directories(launcher-core PUBLIC ${launcher_dir})
target_link_libraries(launcher-core PUBLIC ${system_libraries})
target_compile_options(launcher-core PRIVATE ${warnings})

add_executable(${program}
  ${launcher_dir}/entry_${platform}.cpp ${VARNOK_EMBEDDED_SOURCE} ${program_resources})
target_link_libraries(${program} PRIVATE launcher-core)
target_compile_options(${program} PRIVATE ${warnings})

if(TARGET GTest::gtest_main)
  add_executable(launcher-tests
    ${tests_dir}/digest_test.cpp
    ${tests_dir}/failure_text_test.cpp
    ${tests_dir}/prepare_test.cpp
    ${tests_dir}/main_test.cpp
    ${tests_dir}/${platform}_platform_test.cpp
    ${tests_dir}/support.cpp
    ${tests_dir}/support_${platform}.cpp)
  target_include_directories(launcher-tests PRIVATE ${tests_dir})
  target_link_libraries(launcher-tests PRIVATE launcher-core GTest::gtest_main)
  target_compile_options(launcher-tests PRIVATE ${warnings})
endif()

if(WIN32)
  # A GUI program without console window; the mingw runtime is linked in,
  # so that the one file runs on its own.
  target_link_options(${program} PRIVATE -municode -mwindows -static)
  if(TARGET launcher-tests)
    target_link_options(launcher-tests PRIVATE -static)
  endif()
endif()
