# Documents, and the commands that other folders may add: the player command and the
# command that turns a DOS name back into the host's file name.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/third_party/FONTS.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Called at the end of the top directory, when every folder has declared its targets.
function(songpick_install_commands)
  if(TARGET dosname)
    install(TARGETS dosname RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  if(EXISTS ${CMAKE_SOURCE_DIR}/player/puls AND NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/player/puls)
    install(PROGRAMS ${CMAKE_SOURCE_DIR}/player/puls DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL songpick_install_commands)
