# Cross build for 32-bit Windows with Debian's mingw-w64 (i686): the plug-in authors install and
# the 32-bit varkesh.exe.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)

# The host keeps the stack only 4-byte aligned.
set(CMAKE_C_FLAGS_INIT "-mincoming-stack-boundary=2")
set(CMAKE_CXX_FLAGS_INIT "-mincoming-stack-boundary=2")
