# Runs one scenario: PROGRAM run SCRIPT in WORKDIR (emptied first, with a plug-in folder of its own that
# holds a copy of the plug-in MODULE, where the plug-in keeps its settings), and compares the merged output
# and exit status with EXPECTED. The work folder shows as <workdir>, so that full paths in messages compare
# on any machine.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/plugins)
file(COPY ${MODULE} DESTINATION ${WORKDIR}/plugins)
execute_process(
  COMMAND ${PROGRAM} run ${SCRIPT} --plugins plugins
  WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  RESULT_VARIABLE status)
string(REPLACE "${WORKDIR}" "<workdir>" output "${output}")
set(actual "${output}exit ${status}\n")
file(WRITE ${WORKDIR}/actual.txt "${actual}")
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  execute_process(COMMAND diff -u ${EXPECTED} ${WORKDIR}/actual.txt)
  message(FATAL_ERROR "scenario output differs from ${EXPECTED} (actual output in ${WORKDIR}/actual.txt)")
endif()
