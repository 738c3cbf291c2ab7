# The Windows packages: an installation (cmake --install) holds vantorel.exe
# with exactly the DLLs and Qt plugins it needs in bin/; cpack makes the
# NSIS installer of it, and scripts/test-windows.sh the portable zip of bin/
# (without the installation's marker, so that it keeps its settings beside
# itself).
set_target_properties(vantorel PROPERTIES WIN32_EXECUTABLE ON)
get_filename_component(VANTOREL_QT_PLUGINS "${VANTOREL_QT_BIN_DIR}/../plugins" ABSOLUTE)
set(VANTOREL_DLL_SEARCH "${VANTOREL_QT_BIN_DIR}")
foreach(path IN LISTS VANTOREL_RUNTIME_DLLS)
    get_filename_component(dir "${path}" DIRECTORY)
    list(APPEND VANTOREL_DLL_SEARCH "${dir}")
endforeach()
find_program(VANTOREL_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
find_program(VANTOREL_STRIP x86_64-w64-mingw32-strip REQUIRED)
install(CODE "
    set(BIN \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(OBJDUMP \"${VANTOREL_OBJDUMP}\")
    set(STRIP \"${VANTOREL_STRIP}\")
    set(SEARCH \"${VANTOREL_DLL_SEARCH}\")
    set(QT_PLUGINS \"${VANTOREL_QT_PLUGINS}\")
    set(PLUGINS platforms/qwindows.dll styles/qwindowsvistastyle.dll)
    include(\"${CMAKE_CURRENT_LIST_DIR}/windows-deploy.cmake\")
")

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Vantorel)
set(CPACK_PACKAGE_VENDOR "The Vantorel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the level lists of Ferrox2")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vantorel)
set(CPACK_PACKAGE_FILE_NAME vantorel-${PROJECT_VERSION}-windows-x86_64-setup)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/app/copyright)
# The Start-menu entry.
set(CPACK_PACKAGE_EXECUTABLES vantorel Vantorel)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# A 64-bit installer, for a 64-bit program (and for a Wine without 32-bit
# support).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_DISPLAY_NAME Vantorel)
set(CPACK_NSIS_PACKAGE_NAME Vantorel)
set(CPACK_NSIS_URL_INFO_ABOUT ${VANTOREL_HOMEPAGE})
set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\\\vantorel.exe)
set(CPACK_STRIP_FILES ON)
include(CPack)
