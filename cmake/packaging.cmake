# Installing linpersp like any desktop program, and its Debian package (cpack -G DEB).
include(GNUInstallDirs)

set(LINPERSP_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(LINPERSP_ICON_SIZES 16 24 32 48 64 128 256)

# Debian installs manual pages gzip-compressed, without a timestamp in the gzip header (-n), so
# the package's bytes depend only on the page. Compressed at configure time, so that installing
# needs no build step; an edited page makes CMake configure again.
find_program(LINPERSP_GZIP gzip)
function(linpersp_install_manual_page program)
    set(man_page ${LINPERSP_PACKAGING_DIR}/${program}.1)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${man_page})
    if(LINPERSP_GZIP)
        set(man_page_gz ${PROJECT_BINARY_DIR}/packaging/${program}.1.gz)
        file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
        execute_process(COMMAND ${LINPERSP_GZIP} -9 -n -c ${man_page} OUTPUT_FILE ${man_page_gz}
                        RESULT_VARIABLE gzip_status)
        if(NOT gzip_status EQUAL 0)
            message(FATAL_ERROR "gzip could not compress ${man_page}")
        endif()
        set(man_page ${man_page_gz})
    endif()
    install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
if(TARGET linpersp-render)
    linpersp_install_manual_page(linpersp-render)
endif()
if(TARGET linpersp)
    linpersp_install_manual_page(linpersp)
endif()

# The licence, where Debian keeps a package's: in the machine-readable copyright format.
install(FILES ${LINPERSP_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The menu entry and its icons belong to the windowed program: without it they would start
# nothing.
if(TARGET linpersp)
    install(FILES ${LINPERSP_PACKAGING_DIR}/linpersp.desktop
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
    foreach(size ${LINPERSP_ICON_SIZES})
        install(FILES ${LINPERSP_PACKAGING_DIR}/icons/${size}x${size}/linpersp.png
                DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME linpersp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "linpersp developers")
set(CPACK_PACKAGE_CONTACT "linpersp developers <linpersp@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "parametric surfaces in linear perspective with hidden surfaces removed")
# Debian wants the long description in lines of at most 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "linpersp draws a surface given by three formulas x(r,s), y(r,s) and z(r,s)\n"
    "in the two parameters r and s, seen in linear perspective from a chosen pair\n"
    "of angles and distance, with hidden surfaces removed. A control panel takes\n"
    "the formulas, the ranges of r and s, the viewing angles and the visible\n"
    "window of the picture plane; Start samples the surface, sorts its cells by\n"
    "their distance from the eye and paints them into a 500x500 view window.\n"
    "\n"
    "The package also holds linpersp-render, which makes the same drawing from\n"
    "the command line and writes it as a PNG or PPM file, without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build (cmake/aarch64-linux-gnu.cmake) makes the package of its target; a native build
# takes dpkg's architecture, as CPack does by itself.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "linpersp developers <linpersp@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies come from the libraries the programs link, through dpkg-shlibdeps,
# added to the ones declared here: what the programs load without linking it, which
# dpkg-shlibdeps cannot see. The control panel's captions fit their static texts only in a
# narrow font; where the panel's own font is missing, it falls back to Liberation Sans Narrow,
# which fonts-liberation has (fonts-liberation2 has no narrow face). Qt's platform plugin for
# X, the one other thing the windows load, comes with libqt6gui6 in Debian 12.
if(TARGET linpersp)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
