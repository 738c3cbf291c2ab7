# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers. The
# -posix variants are the ones with std::thread, which Qt needs.
# Used for Qt itself (scripts/windows-qt.sh) and for Vantorel
# (scripts/test-windows.sh); a Qt for Windows is added to the search roots
# with -DCMAKE_FIND_ROOT_PATH=<its prefix>.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

# Headers and libraries come from the MinGW sysroot (and the given Qt), never
# from the Linux system; programs run during the build are the host's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${_mingw})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
