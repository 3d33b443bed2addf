# Cross build for 64-bit Windows with Debian's mingw-w64; ctest runs the
# programs under Wine. With Qt, Qt's own qt.toolchain.cmake is the toolchain
# file and chainloads this one (see tools/test).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-compilers.cmake)

find_program(KAVELIN_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KAVELIN_WINE})
