# Runs first in `cmake --install`: notes the directories of the install that
# do not exist yet, so that `make uninstall` removes those it created, once
# empty, and none that were there before. Paths are without DESTDIR, as in
# the install manifest; directories noted by an earlier install that still
# exist stay noted.
#   VREK_INSTALL_DIRS    the install's destinations, relative to the prefix
#   VREK_DIRS_RECORD     the record, without the component suffix
set(record "${VREK_DIRS_RECORD}.txt")
if(CMAKE_INSTALL_COMPONENT)
  set(record "${VREK_DIRS_RECORD}_${CMAKE_INSTALL_COMPONENT}.txt")
endif()

set(created)
if(EXISTS "${record}")
  file(STRINGS "${record}" noted)
  foreach(dir IN LISTS noted)
    if(IS_DIRECTORY "$ENV{DESTDIR}${dir}")
      list(APPEND created "${dir}")
    endif()
  endforeach()
endif()

foreach(destination IN LISTS VREK_INSTALL_DIRS)
  if(IS_ABSOLUTE "${destination}")
    set(dir "${destination}")
  else()
    set(dir "${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  cmake_path(NORMAL_PATH dir)
  string(REGEX REPLACE "/+$" "" dir "${dir}")
  # Up from the destination to the first directory that exists. The root is
  # never noted: under a DESTDIR the install makes, "/" does not exist either,
  # and it is its own parent.
  while(dir AND NOT IS_DIRECTORY "$ENV{DESTDIR}${dir}")
    list(APPEND created "${dir}")
    cmake_path(GET dir PARENT_PATH dir)
    string(REGEX REPLACE "/+$" "" dir "${dir}")
  endwhile()
endforeach()

list(REMOVE_DUPLICATES created)
list(SORT created)
list(JOIN created "\n" lines)
if(lines)
  string(APPEND lines "\n")
endif()
file(WRITE "${record}" "${lines}")
