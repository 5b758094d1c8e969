# Run by CPack on the staged package tree (CPACK_TEMPORARY_INSTALL_DIRECTORY) before it
# is archived: whatever the install rules put there, manual pages end up compressed with
# gzip -9n, ELF files stripped of symbols and notes, directories 755 and files 644,
# except ELF programs outside share/ and the scripts installed executable, which are 755.
set(tree "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${tree}")
  message(FATAL_ERROR "no staged package tree at '${tree}'")
endif()
find_program(GZIP_PROGRAM gzip REQUIRED)
find_program(STRIP_PROGRAM NAMES strip REQUIRED)

file(GLOB_RECURSE directories LIST_DIRECTORIES true "${tree}/*")
foreach(path IN LISTS directories)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()

file(GLOB_RECURSE files "${tree}/*")
foreach(path IN LISTS files)
  if(IS_SYMLINK "${path}" OR IS_DIRECTORY "${path}")
    continue()
  endif()
  file(RELATIVE_PATH relative "${tree}" "${path}")
  file(READ "${path}" head LIMIT 4 HEX)
  execute_process(COMMAND test -x "${path}" RESULT_VARIABLE not_executable)
  set(executable OFF)
  if(head STREQUAL "7f454c46")
    execute_process(COMMAND ${STRIP_PROGRAM} --strip-unneeded
        --remove-section=.comment --remove-section=.note "${path}"
      RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR "strip failed on ${relative}")
    endif()
    # A program runs from outside share/; a shared object is loaded, not run.
    if(NOT relative MATCHES "(^|/)share/" AND NOT relative MATCHES "\\.so(\\.[0-9.]+)?$")
      set(executable ON)
    endif()
  elseif(head MATCHES "^2321" AND not_executable EQUAL 0)  # "#!": a script stays runnable
    set(executable ON)
  endif()
  if(relative MATCHES "(^|/)share/man/[^/]+/[^/]+$" AND NOT relative MATCHES "\\.gz$")
    execute_process(COMMAND ${GZIP_PROGRAM} -9nf "${path}" RESULT_VARIABLE zipped)
    if(NOT zipped EQUAL 0)
      message(FATAL_ERROR "gzip failed on ${relative}")
    endif()
    set(path "${path}.gz")
  endif()
  if(executable)
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
