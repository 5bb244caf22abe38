# The video writer (core/output/video_*): H.264 in MP4 and VP9 in WebM through FFmpeg's
# libraries, where pkg-config finds them.
#
# linpersp_video is the writer as a library that a program may link (it then loads FFmpeg's
# libraries at every start); linpersp_video_module is the same writer as a module that the
# renderer loads only when it writes a video (core/output/video_module.h), installed in
# LINPERSP_VIDEO_MODULE_DIR; its property LINPERSP_FROM_BIN is that folder seen from the
# programs' folder. The page's build has neither.
if(EMSCRIPTEN)
    return()
endif()
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
    pkg_check_modules(LINPERSP_LIBAV IMPORTED_TARGET libavcodec libavformat libswscale libavutil)
endif()
if(NOT LINPERSP_LIBAV_FOUND)
    message(STATUS "FFmpeg's libraries not found: linpersp-render will not write videos")
    return()
endif()

add_library(linpersp_video STATIC ${PROJECT_SOURCE_DIR}/core/output/video_animation.cpp)
target_include_directories(linpersp_video PUBLIC ${PROJECT_SOURCE_DIR})
# The module takes it whole into a shared object.
set_target_properties(linpersp_video PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(linpersp_video PUBLIC PkgConfig::LINPERSP_LIBAV)

add_library(linpersp_video_module MODULE ${PROJECT_SOURCE_DIR}/core/output/video_module.cpp)
target_link_libraries(linpersp_video_module PRIVATE linpersp_video)
# Only the module's table is exported; nothing else of it can meet the program's symbols.
set_target_properties(linpersp_video_module PROPERTIES
    OUTPUT_NAME linpersp-video PREFIX "" CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
target_link_options(linpersp_video_module PRIVATE -Wl,--exclude-libs,ALL)

include(GNUInstallDirs)
# A folder of the package's own for what only its programs load. Not under lib/, where the
# Debian package would call ldconfig on installing and removing, and apt would keep a record of
# it after a removal.
set(LINPERSP_VIDEO_MODULE_DIR ${CMAKE_INSTALL_LIBEXECDIR}/linpersp)
install(TARGETS linpersp_video_module LIBRARY DESTINATION ${LINPERSP_VIDEO_MODULE_DIR})
# Where an installed program finds it: from its own folder.
file(RELATIVE_PATH linpersp_from_bin /${CMAKE_INSTALL_BINDIR} /${LINPERSP_VIDEO_MODULE_DIR})
set_target_properties(linpersp_video_module PROPERTIES LINPERSP_FROM_BIN ${linpersp_from_bin})
