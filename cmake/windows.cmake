# The Windows build, cross-compiled with MinGW-w64 (scripts/test-windows.sh).
# Its programs, the tests among them, run under Wine through the wrapper
# made here, which ctest uses as the emulator.

# The DLLs the programs load from where they are, without copying them:
# Qt's and the compiler's runtime.
get_filename_component(VANTOREL_QT_BIN_DIR "${Qt6_DIR}/../../../bin" ABSOLUTE)
set(VANTOREL_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(path "${path}" REALPATH)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "The compiler's ${dll} was not found")
    endif()
    list(APPEND VANTOREL_RUNTIME_DLLS "${path}")
endforeach()
set(VANTOREL_WINEPATH "${VANTOREL_QT_BIN_DIR}")
foreach(path IN LISTS VANTOREL_RUNTIME_DLLS)
    get_filename_component(dir "${path}" DIRECTORY)
    string(APPEND VANTOREL_WINEPATH "\;${dir}")
endforeach()

set(VANTOREL_WINE64 /usr/lib/wine/wine64 CACHE FILEPATH "Wine's 64-bit loader")
set(VANTOREL_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix CACHE PATH
    "The Wine prefix the tests run in (made on first use)")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${PROJECT_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(VANTOREL_WINE_RUN ${PROJECT_BINARY_DIR}/wine-run.sh)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTOREL_WINE_RUN})
endif()
