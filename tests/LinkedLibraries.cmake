# Fails when a program links a library it must not: vaxolctl runs on servers without a desktop,
# so it links the core and the printing library, never the widgets.
# cmake -DPROGRAM=... -DFORBIDDEN="Qt6Widgets;Qt6PrintSupport" -P LinkedLibraries.cmake
execute_process(COMMAND ldd "${PROGRAM}" RESULT_VARIABLE listed OUTPUT_VARIABLE libraries)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed: ${listed}")
endif()
foreach(name IN LISTS FORBIDDEN)
  if(libraries MATCHES "lib${name}\\.so")
    message(FATAL_ERROR "${PROGRAM} links lib${name}:\n${libraries}")
  endif()
endforeach()
