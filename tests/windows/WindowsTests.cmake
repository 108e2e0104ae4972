# Checks that only make sense for the Windows build.

# The export table and the imports of the .nbp (no Wine needed).
find_program(VARKESH_OBJDUMP ${triple}-objdump REQUIRED)
add_test(NAME plugin_exports COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${VARKESH_OBJDUMP}
         -DPLUGIN=$<TARGET_FILE:varkesh_plugin> -P ${CMAKE_CURRENT_LIST_DIR}/check_exports.cmake)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # The 32-bit plug-in's own risks, in one program so that an emulator starts it once: the
  # host's calling convention against a caller and a callee written in assembly, a stack aligned
  # to 4 bytes only on entry into every export and kernel, sizes of 4 GiB and more, and the
  # format vectors through the exports.
  enable_language(ASM)
  add_executable(test_windows32 ${CMAKE_CURRENT_LIST_DIR}/convention_test.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/abi32_test.cpp ${CMAKE_CURRENT_LIST_DIR}/host_convention.S)
  target_link_libraries(test_windows32 PRIVATE varkesh_test_support varkesh_warnings)
  add_dependencies(test_windows32 varkesh_plugin)
  add_test(NAME windows32 COMMAND test_windows32)
  set_tests_properties(windows32 PROPERTIES LABELS windows32)
endif()

if(NOT VARKESH_WINDOWS_SUITES)
  return()
endif()

# The suites that show dialogs share the prefix's one desktop: a dialog opening in one would
# take the activation, and with it the focus, from a dialog the other is checking.
set_tests_properties(dialogs plugin PROPERTIES RESOURCE_LOCK wine_desktop)

# Files written by the plug-in under Wine are read by the Linux tool and the other way round,
# for every cipher (needs the native build's varkesh).
set(VARKESH_NATIVE_CLI "" CACHE FILEPATH "The Linux varkesh, for the interoperability test")
if(VARKESH_NATIVE_CLI)
  add_test(NAME interop_with_linux
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/interop.sh ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh
                   ${PROJECT_BINARY_DIR}/wineprefix $<TARGET_FILE:varkesh-host>
                   $<TARGET_FILE:varkesh_plugin> ${VARKESH_NATIVE_CLI})
  # varkesh.exe gives the Linux tool's bytes through pipes, and takes any file name.
  add_test(NAME cli_with_linux
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/cli_wine.sh ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh
                   ${PROJECT_BINARY_DIR}/wineprefix $<TARGET_FILE:varkesh> ${VARKESH_NATIVE_CLI})
endif()

# Cyrillic pass phrases and texts reach varkesh.exe intact and give the plug-in's results under
# a Russian and a Western ANSI code page.
add_test(NAME code_pages_under_wine
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/code_page.sh ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh
                 ${PROJECT_BINARY_DIR}/wineprefix $<TARGET_FILE:varkesh-host>
                 $<TARGET_FILE:varkesh_plugin> $<TARGET_FILE:varkesh>)

# The pass phrase typed on the Windows console (Wine makes one of a terminal): asked twice when
# encrypting, not echoed, Cyrillic intact.
find_program(VARKESH_PYTHON3 python3 REQUIRED)
if(VARKESH_NATIVE_CLI)
  add_test(NAME console_prompt
           COMMAND ${VARKESH_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/console_prompt.py
                   ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${PROJECT_BINARY_DIR}/wineprefix
                   $<TARGET_FILE:varkesh> ${VARKESH_NATIVE_CLI})
endif()

# The plug-in's file action on a disk that fills up: the old destination stays, nothing is left.
add_test(NAME disk_full_under_wine
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/disk_full.sh ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh
                 ${PROJECT_BINARY_DIR}/wineprefix $<TARGET_FILE:varkesh-host>
                 $<TARGET_FILE:varkesh_plugin>)

# The dialogs and the About box, scripted and captured, look exactly as the pictures in docs/.
add_test(NAME dialog_pictures_match_docs
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/screenshots.sh --check ${PROJECT_BINARY_DIR})

# The version resources and the install note of the package.
add_executable(test_windows_package ${CMAKE_CURRENT_LIST_DIR}/package_test.cpp)
target_link_libraries(test_windows_package PRIVATE varkesh_test_support varkesh_warnings version)
# The 32-bit build's files too, where that build is at hand: those are the ones we ship.
set(VARKESH_WIN32_BIN "" CACHE PATH "The 32-bit Windows build's bin folder, for the package test")
target_compile_definitions(test_windows_package PRIVATE
  VARKESH_INSTALL_NOTE="${PROJECT_BINARY_DIR}/INSTALL.txt" VARKESH_WIN32_BIN="${VARKESH_WIN32_BIN}")
add_test(NAME windows_package COMMAND test_windows_package)
