# The version of every artifact, from the one in project(): the whole of it,
# in three parts (as Windows Installer compares them) and in four (as a
# Windows program's file version has them).
#   kavelin_versions(VERSION PREFIX)
# sets PREFIX_VERSION (1.2.1), PREFIX_FILE_VERSION (1.2.1.0) and
# PREFIX_FILE_VERSION_COMMAS (1,2,1,0) in the caller's scope. A version of
# two parts gets a 0 as its third.
function(kavelin_versions version prefix)
  string(REPLACE "." ";" parts "${version}")
  list(LENGTH parts count)
  if(count LESS 2 OR count GREATER 3)
    message(FATAL_ERROR "The version ${version} needs two or three parts")
  endif()
  if(count EQUAL 2)
    list(APPEND parts 0)
  endif()
  list(JOIN parts "." three)
  list(APPEND parts 0)
  list(JOIN parts "." four)
  list(JOIN parts "," commas)
  set(${prefix}_VERSION ${three} PARENT_SCOPE)
  set(${prefix}_FILE_VERSION ${four} PARENT_SCOPE)
  set(${prefix}_FILE_VERSION_COMMAS ${commas} PARENT_SCOPE)
endfunction()
