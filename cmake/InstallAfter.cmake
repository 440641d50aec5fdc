# Runs last in an install. It records the folders the install made (the
# uninstall removes them once they are empty), and brings the desktop's
# cache of file types up to date for the prefix, as a package does after it
# installs a desktop entry: without that the file manager does not offer the
# program for HTML and CSS. Skipped when the tool is missing, and for a
# staged install (DESTDIR), whose packager runs it on the target; the
# folders of a staged install are the package's and are not recorded.
cmake_policy(VERSION 3.25)
if("$ENV{DESTDIR}" STREQUAL "")
  set(KL_RECORD "${KL_DESTINATION}/share/kestline/installed-folders.txt")
  set(created "")
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    cmake_path(SET path NORMALIZE "${file}")
    get_filename_component(path "${path}" DIRECTORY)
    string(FIND "${path}/" "${KL_DESTINATION}/" at)
    while(at EQUAL 0 AND NOT path STREQUAL KL_DESTINATION)
      if(NOT path IN_LIST KL_FOLDERS_BEFORE)
        list(APPEND created "${path}")
      endif()
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
  endforeach()
  if(NOT KL_DESTINATION IN_LIST KL_FOLDERS_BEFORE)
    list(APPEND created "${KL_DESTINATION}")
  endif()
  # An earlier install into the same prefix may have made some of them.
  if(EXISTS "${KL_RECORD}")
    file(STRINGS "${KL_RECORD}" earlier ENCODING UTF-8)
    list(APPEND created ${earlier})
  endif()
  list(REMOVE_DUPLICATES created)
  list(SORT created)
  list(JOIN created "\n" lines)
  file(WRITE "${KL_RECORD}" "${lines}\n")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${KL_RECORD}")
endif()

set(applications "${KL_DESTINATION}/share/applications")
find_program(KL_UPDATE_DESKTOP_DATABASE update-desktop-database)
if("$ENV{DESTDIR}" STREQUAL "" AND KL_UPDATE_DESKTOP_DATABASE)
  set(cache "${applications}/mimeinfo.cache")
  set(had_cache FALSE)
  if(EXISTS "${cache}")
    set(had_cache TRUE)
  endif()
  message(STATUS "Updating the desktop's file types: ${applications}")
  execute_process(COMMAND "${KL_UPDATE_DESKTOP_DATABASE}" -q "${applications}"
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  # A cache this install made, or one in a folder an install of ours made,
  # is the uninstall's to remove.
  if(NOT failed AND EXISTS "${cache}" AND (NOT had_cache OR applications IN_LIST created))
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${cache}")
  endif()
endif()
