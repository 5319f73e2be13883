# Writes OUTPUT, a header that names the commit SOURCE_DIR is checked out at,
# for the monkey's default seed:
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -P commit.cmake
# Where SOURCE_DIR is no git checkout of its own (an unpacked source archive,
# perhaps inside some other repository) or git is missing, the commit is empty.
# OUTPUT changes only when the commit does, so a build recompiles the monkey
# only then.
set(commit "")
find_program(GIT_EXECUTABLE git)
if(GIT_EXECUTABLE)
    execute_process(
        COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --show-toplevel HEAD
        OUTPUT_VARIABLE answer
        RESULT_VARIABLE failed
        ERROR_QUIET
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT failed)
        string(REPLACE "\n" ";" answer "${answer}")
        list(LENGTH answer lines)
        if(lines EQUAL 2)
            list(GET answer 0 top)
            list(GET answer 1 head)
            file(REAL_PATH "${top}" top)
            file(REAL_PATH "${SOURCE_DIR}" source)
            if(top STREQUAL source AND head MATCHES "^[0-9a-f]+$")
                set(commit "${head}")
            endif()
        endif()
    endif()
endif()

file(WRITE "${OUTPUT}.new" "#pragma once\n\n// Written by commit.cmake at each build.\n#define MORPHEON_MONKEY_COMMIT \"${commit}\"\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${OUTPUT}.new" "${OUTPUT}")
file(REMOVE "${OUTPUT}.new")
