# What every install of the program holds, relative to its prefix.
set(ICON_SIZES 16 24 32 48 64 128 256)

function(expected_files appId out)
    set(files
        bin/morpheon
        share/applications/${appId}.desktop
        share/metainfo/${appId}.metainfo.xml
        share/icons/hicolor/scalable/apps/${appId}.svg
        share/man/man1/morpheon.1.gz
        share/doc/morpheon/LICENSE
        share/doc/morpheon/LICENSE-LiberationSans.txt
        share/doc/morpheon/LICENSE-Roboto.txt)
    foreach(size IN LISTS ICON_SIZES)
        list(APPEND files share/icons/hicolor/${size}x${size}/apps/${appId}.png)
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# Collects failures, so one run reports every fault at once.
set(FAILURES "")
macro(fail message)
    list(APPEND FAILURES "${message}")
endmacro()

macro(report_failures)
    if(FAILURES)
        list(JOIN FAILURES "\n  " text)
        message(FATAL_ERROR "Failed:\n  ${text}")
    endif()
endmacro()

# run(<output variable> <command...>): the command's exit code in
# <output variable>_RESULT and its stdout and stderr together in <output variable>.
function(run out)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(${out} "${output}" PARENT_SCOPE)
    set(${out}_RESULT "${result}" PARENT_SCOPE)
endfunction()
