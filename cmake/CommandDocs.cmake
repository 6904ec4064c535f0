# A manual page (help2man) and a bash completion for each packaged command, both made from its
# --help at build time so they never drift from the options; installed with its package.
find_program(HELP2MAN_PROGRAM help2man)
find_program(GZIP_PROGRAM gzip)
# A sanitized build's binaries should not run inside the build.
if(HELP2MAN_PROGRAM AND GZIP_PROGRAM AND NOT KAVLO_SANITIZE)
    set(kavlo_docs_default ON)
else()
    set(kavlo_docs_default OFF)
endif()
option(KAVLO_COMMAND_DOCS "Manual pages and bash completions from each command's --help"
       ${kavlo_docs_default})

# kavlo_command_docs(TARGET COMPONENT SUMMARY [WORDS "words for its arguments"])
# cmake/man/TARGET.h2m, when present, adds sections to the manual page (help2man --include;
# @VARIABLES@ are replaced).
function(kavlo_command_docs target component summary)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "WORDS" "")
    add_dependencies(package-files ${target})
    if(NOT KAVLO_COMMAND_DOCS)
        return()
    endif()
    set(dir ${CMAKE_BINARY_DIR}/command-docs)
    set(man ${dir}/${target}.1)
    set(completion ${dir}/${target}.bash)
    set(include_source ${PROJECT_SOURCE_DIR}/cmake/man/${target}.h2m)
    set(include ${dir}/${target}.h2m)
    set(include_args)
    if(EXISTS ${include_source})
        # The installed paths, as configured.
        configure_file(${include_source} ${include} @ONLY)
        set(include_args --include=${include})
    endif()
    # Run by name from PATH, so the page's synopsis shows the name and not the build folder.
    set(env ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
            "PATH=$<TARGET_FILE_DIR:${target}>:$ENV{PATH}")
    add_custom_command(OUTPUT ${man}.gz ${completion}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${env} ${HELP2MAN_PROGRAM} --no-info --section=1 --source=KAVLO --locale=C.UTF-8
                --version-string=${PROJECT_VERSION} "--name=${summary}" ${include_args}
                --output=${man} ${target}
        COMMAND ${GZIP_PROGRAM} -9nf ${man}
        COMMAND ${env} ${CMAKE_COMMAND} -DPROGRAM=${target} -DNAME=${target}
                "-DWORDS=${arg_WORDS}" -DOUTPUT=${completion}
                -P ${PROJECT_SOURCE_DIR}/cmake/completion.cmake
        DEPENDS ${target} ${PROJECT_SOURCE_DIR}/cmake/completion.cmake
                $<$<BOOL:${include_args}>:${include}>
        COMMENT "Manual page and bash completion of ${target}"
        VERBATIM)
    add_custom_target(docs-${target} ALL DEPENDS ${man}.gz ${completion})
    add_dependencies(package-files docs-${target})
    install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
    install(FILES ${completion} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
            RENAME ${target} COMPONENT ${component})
endfunction()
