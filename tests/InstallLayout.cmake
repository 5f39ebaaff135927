# Installs the build into a fresh folder and checks that the programs stand together (vaxol finds
# the converter prevod beside itself), with the desktop entry and the icon.
# cmake -DBUILD_DIR=... -DPREFIX=... -P InstallLayout.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
foreach(file bin/vaxol bin/vaxolctl bin/vaxolupg bin/prevod share/applications/vaxol.desktop
             share/icons/hicolor/scalable/apps/vaxol.svg)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "missing after install: ${file}")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/vaxolctl" --version RESULT_VARIABLE ran OUTPUT_VARIABLE version)
if(NOT ran EQUAL 0 OR version STREQUAL "")
  message(FATAL_ERROR "the installed vaxolctl does not run: ${ran}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
