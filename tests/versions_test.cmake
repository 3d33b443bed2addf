# The versions every artifact carries, from the one in project(): a 1.2.1
# build is 1.2.1 in its package names, its MSI and its program, and the
# patch level is never lost.   cmake -P versions_test.cmake SOURCE_DIR
include(${SOURCE_DIR}/cmake/versions.cmake)
function(expect version three four commas)
  kavelin_versions(${version} V)
  if(NOT V_VERSION STREQUAL three OR NOT V_FILE_VERSION STREQUAL four OR NOT V_FILE_VERSION_COMMAS STREQUAL commas)
    message(FATAL_ERROR "${version}: ${V_VERSION} ${V_FILE_VERSION} ${V_FILE_VERSION_COMMAS}")
  endif()
endfunction()
expect(1.2.1 1.2.1 1.2.1.0 1,2,1,0)
expect(1.2 1.2.0 1.2.0.0 1,2,0,0)
expect(2.10.3 2.10.3 2.10.3.0 2,10,3,0)
