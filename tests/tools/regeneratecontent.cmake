# Runs tools/regenerate-content into a fresh folder and compares every file it
# writes with the committed one under content/data, byte for byte. Fails
# naming each file that differs, and each committed document or picture that
# was not written at all.
#
# cmake -DBASH=... -DSOURCE_DIR=... -DWORK_DIR=... -P regeneratecontent.cmake
cmake_minimum_required(VERSION 3.25)

set(out ${WORK_DIR}/regenerated)
file(REMOVE_RECURSE ${out})
file(MAKE_DIRECTORY ${out})

set(ENV{MORPHEON_ARTWORK_BUILD} ${WORK_DIR}/artwork)
execute_process(
    COMMAND ${BASH} ${SOURCE_DIR}/tools/regenerate-content ${out}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "tools/regenerate-content failed: ${result}")
endif()

set(data ${SOURCE_DIR}/content/data)
file(GLOB_RECURSE written RELATIVE ${out} ${out}/*)
if(NOT written)
    message(FATAL_ERROR "tools/regenerate-content wrote nothing")
endif()

set(differing)
foreach(name IN LISTS written)
    if(NOT EXISTS ${data}/${name})
        list(APPEND differing "${name} (written, but not committed)")
        continue()
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E compare_files ${out}/${name} ${data}/${name}
        RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        list(APPEND differing "${name}")
    endif()
endforeach()

# Every generated kind of file that is committed must have been regenerated:
# a document or picture the script forgot would otherwise go unchecked.
file(GLOB_RECURSE committed RELATIVE ${data}
    ${data}/*.rtf ${data}/*.jpg ${data}/*.png ${data}/*.ico ${data}/*.svg)
foreach(name IN LISTS committed)
    if(NOT name IN_LIST written)
        list(APPEND differing "${name} (committed, but not written)")
    endif()
endforeach()

list(LENGTH written count)
if(differing)
    list(JOIN differing "\n  " names)
    message(FATAL_ERROR "Of the ${count} files tools/regenerate-content writes, these are not what is committed under content/data:\n  ${names}\nRun tools/regenerate-content and commit what it writes, or mend its sources.")
endif()
message(STATUS "All ${count} regenerated files equal the committed ones")
