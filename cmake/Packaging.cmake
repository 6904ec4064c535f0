# Debian packages with CPack: scripts/package.sh builds them. One package per component:
#   module  kavlo-balanco-module  the library the ERP loads
#   host    kavlo-host            the reference host, the suite tool and its SQLite extension
#   tools   kavlo-tools           the DBA's command-line tools
include(${CMAKE_CURRENT_LIST_DIR}/CommandDocs.cmake)

# What the packages hold, without the tests and benchmarks: scripts/package.sh builds this, then
# runs cpack.
add_custom_target(package-files)
add_dependencies(package-files kavlo_balanco kavlo_suite_sqlite)

set(kavlo_components module host tools)
set(kavlo_packages kavlo-balanco-module kavlo-host kavlo-tools)

# Each package's copyright and changelog (Debian names them by package; a native version
# means changelog.gz, compressed without a timestamp so builds repeat).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(KAVLO_MAINTAINER "KAVLO project <packages@kavlo.invalid>")
foreach(component package IN ZIP_LISTS kavlo_components kavlo_packages)
    set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})
    set(out ${CMAKE_BINARY_DIR}/debian/${package})
    configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${out}/changelog @ONLY)
    add_custom_command(OUTPUT ${out}/changelog.gz
        COMMAND ${GZIP_PROGRAM} -9nkf ${out}/changelog
        DEPENDS ${out}/changelog VERBATIM)
    add_custom_target(changelog-${package} ALL DEPENDS ${out}/changelog.gz)
    add_dependencies(package-files changelog-${package})
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${out}/changelog.gz
            DESTINATION ${doc} COMPONENT ${component})
endforeach()

kavlo_command_docs(kavlo-host host "reference host of the KAVLO balance sheet module")
kavlo_command_docs(kavlo-suite host "create and fill the KAVLO reference suite database"
                   WORDS "create fill grant-user")
kavlo_command_docs(kavlo-sql tools "print the balance sheet module's SQL for one database"
                   WORDS "$(kavlo-sql --list 2>/dev/null)")
kavlo_command_docs(kavlo-dataset tools "print the balance sheet dataset as CSV")
kavlo_command_docs(kavlo-layout tools "render the balance sheet layout from CSV rows")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavlo)
set(CPACK_PACKAGE_VENDOR "KAVLO project")
set(CPACK_PACKAGE_CONTACT "${KAVLO_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${kavlo_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Descriptions below: the summary, then the extended text (CPack indents its lines; "." makes
# an empty line).
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KAVLO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# lintian wants control files 0644 and scripts 0755.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

foreach(component package IN ZIP_LISTS kavlo_components kavlo_packages)
    string(TOUPPER ${component} COMPONENT)
    set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${package})
endforeach()

# The report's layout is measured in Arial, which fontconfig maps to Liberation Sans.
set(CPACK_DEBIAN_MODULE_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_MODULE_PACKAGE_RECOMMENDS "kavlo-host")
set(CPACK_DEBIAN_MODULE_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_MODULE_DESCRIPTION
    "KAVLO ERP report module: financial balance sheet
The balance sheet (Balanco Patrimonial, Financeiro) report of the KAVLO ERP
suite, a plug-in library the host ERP loads into its own process. It reads the
suite's database through the host's connection (SQLite, PostgreSQL or an Oracle
ODBC source), shows the report in its own preview window, prints it or writes a
PDF, XLSX or CSV file.")

# The host loads the module (no link, so dpkg-shlibdeps cannot see it) and opens the embedded
# database through Qt's SQLite driver, a plug-in as well.
set(CPACK_DEBIAN_HOST_PACKAGE_DEPENDS
    "kavlo-balanco-module (= ${PROJECT_VERSION}), libqt6sql6-sqlite")
set(CPACK_DEBIAN_HOST_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_DEBIAN_HOST_PACKAGE_SUGGESTS "libqt6sql6-odbc, sqlite3")
set(CPACK_COMPONENT_HOST_DESCRIPTION
    "KAVLO reference host and suite database tool
kavlo-host plays the ERP around the balance sheet module: it opens the suite
database, hands its connection to the module and opens the report screen, or
writes the balance sheet to PDF, XLSX or CSV without a display.
.
kavlo-suite creates the suite's tables, routines and roles on SQLite or
PostgreSQL and fills them with a demo or benchmark book. The suite's routines
for SQLite come as an extension the sqlite3 shell loads too.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "KAVLO balance sheet tools for the database administrator
kavlo-sql prints the balance sheet module's statements as Oracle, PostgreSQL
or SQLite run them; kavlo-dataset runs the balance sheet statement and prints
its rows (or the records behind a line) as CSV; kavlo-layout renders the
printed layout to PDF or XLSX from such rows.")

include(CPack)
