cmake_minimum_required(VERSION 3.25)
# cmake -DPROGRAM=cmd -DNAME=cmd [-DWORDS="..."] -DOUTPUT=file -P completion.cmake
# Writes a bash completion of PROGRAM's options, read from its --help (Qt's layout: an option
# line starts with two spaces); an option whose value names a file or a folder completes one.
# WORDS complete the arguments; bash expands them when completing ($(...) runs then).
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed: ${rc}")
endif()
string(REGEX MATCHALL "\n  (-[^ ,]+, )?--[a-z][a-z0-9-]*( <[^>]*>)?" lines "\n${help}")
set(options)
set(files)
set(folders)
set(values)
foreach(line IN LISTS lines)
    string(REGEX MATCH "--[a-z][a-z0-9-]*" option "${line}")
    list(APPEND options ${option})
    if(line MATCHES "<([^>]*)>")
        set(value "${CMAKE_MATCH_1}")
        if(value MATCHES "pasta|DIR")
            list(APPEND folders ${option})
        elseif(value MATCHES "arquivo|\\.(csv|pdf|xlsx)$")
            list(APPEND files ${option})
        else()
            list(APPEND values ${option})
        endif()
    endif()
endforeach()
if(NOT options)
    message(FATAL_ERROR "No options found in ${PROGRAM} --help")
endif()
string(MAKE_C_IDENTIFIER "_${NAME}" function)
set(cases "")
foreach(kind IN ITEMS files folders values)
    if(${kind})
        list(JOIN ${kind} "|" pattern)
        if(kind STREQUAL "files")
            set(action "_filedir")
        elseif(kind STREQUAL "folders")
            set(action "_filedir -d")
        else()
            set(action ":")
        endif()
        string(APPEND cases "        ${pattern})\n            ${action}\n            return\n            ;;\n")
    endif()
endforeach()
list(JOIN options " " words)
file(WRITE ${OUTPUT} "# bash completion for ${NAME}, made from its --help
${function}()
{
    local cur prev words cword
    _init_completion || return
    case \$prev in
${cases}    esac
    if [[ \$cur == -* ]]; then
        COMPREPLY=(\$(compgen -W '${words}' -- \"\$cur\"))
    else
        COMPREPLY=(\$(compgen -W '${WORDS}' -- \"\$cur\"))
    fi
} &&
    complete -F ${function} ${NAME}
")
