# Installs the desktop entry with the installed program's full path in Exec:
# the desktop offers an entry only when it finds its program, and a prefix
# such as ~/.local/bin is on the path only if it existed when the user
# logged in. KL_ENTRY is the entry's source, KL_STAGING a folder to write the
# configured copy into before it is installed (and so recorded for the
# uninstall).
cmake_policy(VERSION 3.25)
cmake_path(SET program NORMALIZE "${CMAKE_INSTALL_PREFIX}/bin/kestline")
# The desktop's own quoting: a path holding a blank or a reserved character
# is quoted, with ", `, $ and \ escaped inside the quotes.
if(program MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" escaped "${program}")
  # The entry's value is itself unescaped once: each backslash doubles again.
  string(REPLACE "\\" "\\\\" escaped "${escaped}")
  set(program "\"${escaped}\"")
endif()
file(READ "${KL_ENTRY}" entry)
string(REGEX REPLACE "\nExec=kestline " "\nExec=${program} " entry "${entry}")
get_filename_component(name "${KL_ENTRY}" NAME)
file(MAKE_DIRECTORY "${KL_STAGING}")
file(WRITE "${KL_STAGING}/${name}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${KL_STAGING}/${name}")
