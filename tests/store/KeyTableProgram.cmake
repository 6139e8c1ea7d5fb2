# Runs the key table program as a user would: it writes a file of the right
# size, and refuses to overwrite it on a second run. EMULATOR, when given,
# runs the program (one built for another system).
set(file "${WORK_DIR}/keytable.bin")
file(REMOVE "${file}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" "${file}" RESULT_VARIABLE first OUTPUT_QUIET)
if(NOT first EQUAL 0)
  message(FATAL_ERROR "klfkeytable failed: ${first}")
endif()
file(SIZE "${file}" size)
if(NOT size EQUAL 3900000)
  message(FATAL_ERROR "the key table file has ${size} bytes")
endif()
file(SHA256 "${file}" before)
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" "${file}" RESULT_VARIABLE second OUTPUT_QUIET ERROR_VARIABLE said)
file(SHA256 "${file}" after)
if(second EQUAL 0 OR NOT before STREQUAL after OR NOT said MATCHES "error 58")
  message(FATAL_ERROR "a second run overwrote the file or did not say why it refused: ${said}")
endif()
file(REMOVE "${file}")

# In an app folder whose db folder holds user files, the program refuses to
# write the app folder's key table file and says why; without user files it
# writes it.
set(app "${WORK_DIR}/keytable-app")
file(REMOVE_RECURSE "${app}")
file(MAKE_DIRECTORY "${app}/db")
file(COPY "${PROGRAM}" DESTINATION "${app}")
get_filename_component(name "${PROGRAM}" NAME)
file(WRITE "${app}/db/0" "a user file")
execute_process(COMMAND ${EMULATOR} "${app}/${name}" RESULT_VARIABLE refused OUTPUT_QUIET ERROR_VARIABLE said)
if(refused EQUAL 0 OR EXISTS "${app}/keytable.bin" OR NOT said MATCHES "holds user files")
  message(FATAL_ERROR "the key table file was written beside user files, or the program did not say why not: ${said}")
endif()
# Paths are shown as the user types them: no separator doubled.
if(NOT said MATCHES "keytable-app.keytable.bin\"" OR said MATCHES [[\\\\]])
  message(FATAL_ERROR "the message does not show the paths as text: ${said}")
endif()
file(REMOVE "${app}/db/0")
execute_process(COMMAND ${EMULATOR} "${app}/${name}" RESULT_VARIABLE wrote OUTPUT_QUIET ERROR_VARIABLE said)
if(NOT wrote EQUAL 0 OR NOT EXISTS "${app}/keytable.bin")
  message(FATAL_ERROR "without user files the app folder's key table file was not written: ${wrote}: ${said}")
endif()
file(REMOVE_RECURSE "${app}")
