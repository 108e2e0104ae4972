# Cross build for 64-bit Windows with Debian's mingw-w64 (x86_64): the 64-bit varkesh.exe we
# ship, and every Windows suite, which runs under the native 64-bit Wine on any x86-64 kernel.
# The plug-in built here is a test build (the host loads only 32-bit plug-ins); its exports use
# the 64-bit Windows convention.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
