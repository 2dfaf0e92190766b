# A failing check's session reproduces it: validate writes it into the folder named by
# --reproducers (or, unasked, into a new temporary folder that it names), never into the folder
# it runs in; the same seed gives the same run; and the command it prints, run as printed, fails
# the same way.
#   HOST: the command (a list); MODULE; CHECK: the check that fails; SEED; WORK: an empty folder
#   to run in; TIMEOUT: a check's limit; REPLAYED: a regular expression the replay's output
#   matches; REPLAY_EXIT: the replay's exit status.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(reproducers ${WORK}/reproducers)
set(validate ${HOST} validate ${MODULE} --include ${CHECK} --seed ${SEED} --timeout ${TIMEOUT})
execute_process(COMMAND ${validate} WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE unasked ERROR_QUIET
                RESULT_VARIABLE status)
execute_process(COMMAND ${validate} --reproducers ${reproducers} WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE named
                ERROR_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "${CHECK} did not fail (${status}):\n${named}")
endif()

# Unasked, the session goes to a temporary folder that the output names.
file(GLOB left_here ${WORK}/*.session)
if(left_here)
  message(FATAL_ERROR "sessions were written into the folder validate ran in: ${left_here}")
endif()
if(NOT unasked MATCHES "written to ([^\n;]*vorn-host-reproducers-${SEED}-[^\n;]*\\.session);")
  message(FATAL_ERROR "no temporary folder named for the session:\n${unasked}")
endif()
# A Windows build under an emulator names a folder of its own drive letters, which is looked at
# no further here.
set(written "${CMAKE_MATCH_1}")
if(NOT written MATCHES "^[A-Za-z]:")
  if(NOT EXISTS "${written}")
    message(FATAL_ERROR "the session named is not there: ${written}")
  endif()
  get_filename_component(temporary "${written}" DIRECTORY)
  file(REMOVE_RECURSE "${temporary}")
endif()

# The same seed, the same run, but for where the session went and for what the check's process
# said (a sanitizer's report names addresses that differ from run to run).
foreach(run IN ITEMS unasked named)
  string(REGEX REPLACE "written to [^\n]*" "" ${run}_run "${${run}}")
  string(REGEX REPLACE "     its process said[^\n]*\n(       [^\n]*\n)*" "" ${run}_run "${${run}_run}")
endforeach()
if(NOT unasked_run STREQUAL named_run)
  message(FATAL_ERROR "the same seed gave two runs:\n${unasked}\n---\n${named}")
endif()

# The command printed, run as printed.
if(NOT named MATCHES "written to ${reproducers}[/\\]${CHECK}-${SEED}\\.session; run: vorn-host ([^\n]*)")
  message(FATAL_ERROR "the session is not in ${reproducers}, or no command is printed:\n${named}")
endif()
string(REPLACE "\\" "/" replay "${CMAKE_MATCH_1}")
separate_arguments(replay UNIX_COMMAND "${replay}")
execute_process(COMMAND ${HOST} ${replay} --quiet WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE status)
if(NOT status EQUAL REPLAY_EXIT OR NOT "${out}${err}" MATCHES "${REPLAYED}")
  message(FATAL_ERROR "the replay ended ${status} (not ${REPLAY_EXIT}), or does not match \"${REPLAYED}\":\n${out}${err}")
endif()
message("${named}\nreplayed: ${status}\n${out}${err}")
