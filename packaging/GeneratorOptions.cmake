# Read by CPack for each generator in turn.
if(CPACK_GENERATOR STREQUAL "ZIP")
  # The zip holds the programs alone, with no folder around them.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
if(CPACK_GENERATOR MATCHES "^(NSIS|ZIP)$")
  set(CPACK_PACKAGE_FILE_NAME "Altrova-${CPACK_PACKAGE_VERSION}-win64")
endif()
