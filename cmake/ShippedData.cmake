# Copies the shipped catalogue, sites and sets into the program folder, only where a file is
# missing: a rebuild never overwrites a file the user has changed. An installed program gets these
# and the maker's files below from share/tavrilon (cmake/Install.cmake).
set(TAVRILON_DATA_FILES engines.dat sitespub.inf setspub.inf)
set(copy_commands)
foreach(f ${TAVRILON_DATA_FILES})
    list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/data/${f}
        -DDST=${TAVRILON_PROGRAM_DIR}/${f} -P ${CMAKE_SOURCE_DIR}/cmake/CopyIfMissing.cmake)
endforeach()
# The icon and the user's guide are the maker's alone: they follow every change of data/.
set(TAVRILON_MAKER_FILES tavrilon.svg tavrilon-help.html)
foreach(f ${TAVRILON_MAKER_FILES})
    list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
        ${CMAKE_SOURCE_DIR}/data/${f} ${TAVRILON_PROGRAM_DIR}/${f})
endforeach()
add_custom_target(tavrilon_data ALL ${copy_commands} VERBATIM)
