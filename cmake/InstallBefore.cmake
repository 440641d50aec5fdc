# Runs first in an install: notes which of the folders the install writes
# into exist already, so that the uninstall removes only those it made.
# KL_INSTALL_FOLDERS holds the destination folders, relative to the prefix.
cmake_policy(VERSION 3.25)
cmake_path(SET KL_DESTINATION NORMALIZE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "(.)/$" "\\1" KL_DESTINATION "${KL_DESTINATION}")
set(KL_FOLDERS_BEFORE "")
foreach(folder IN LISTS KL_INSTALL_FOLDERS)
  set(path "${KL_DESTINATION}/${folder}")
  # The folder and each folder above it, up to the prefix itself.
  while(TRUE)
    if(IS_DIRECTORY "${path}")
      list(APPEND KL_FOLDERS_BEFORE "${path}")
    endif()
    get_filename_component(parent "${path}" DIRECTORY)
    if(path STREQUAL KL_DESTINATION OR parent STREQUAL path)
      break()
    endif()
    set(path "${parent}")
  endwhile()
  # Folders inside a destination (the resources' own tree) count as well.
  if(IS_DIRECTORY "${KL_DESTINATION}/${folder}")
    file(GLOB_RECURSE inside LIST_DIRECTORIES true "${KL_DESTINATION}/${folder}/*")
    foreach(entry IN LISTS inside)
      if(IS_DIRECTORY "${entry}")
        list(APPEND KL_FOLDERS_BEFORE "${entry}")
      endif()
    endforeach()
  endif()
endforeach()
list(REMOVE_DUPLICATES KL_FOLDERS_BEFORE)
# The manifest names files without the staging folder (DESTDIR); the
# uninstall reads the folder back from here, so that it removes the staged
# copies and never the files of the same names at the real prefix.
file(WRITE "${KL_STAGING_RECORD}" "$ENV{DESTDIR}")
