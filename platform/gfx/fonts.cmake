# The graphics library's bitmap fonts are generated at build time from the public-domain
# misc-fixed fonts of Debian's xfonts-base (scripts/deps installs it).
find_package(ZLIB REQUIRED)
set(J8_FONT_DIR /usr/share/fonts/X11/misc CACHE PATH "Folder of the misc-fixed PCF fonts")
if(NOT EXISTS ${J8_FONT_DIR}/9x15-ISO8859-1.pcf.gz)
    message(FATAL_ERROR "misc-fixed fonts not found in ${J8_FONT_DIR}: run scripts/deps")
endif()
add_executable(gfx_fontgen ${CMAKE_SOURCE_DIR}/platform/gfx/fontgen/fontgen_main.cpp)
target_link_libraries(gfx_fontgen PRIVATE ZLIB::ZLIB)
j8_warnings(gfx_fontgen)
set(J8_FONT_SOURCE ${CMAKE_BINARY_DIR}/generated/gfx_font_data.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
add_custom_command(OUTPUT ${J8_FONT_SOURCE}
                   COMMAND gfx_fontgen ${J8_FONT_DIR} ${J8_FONT_SOURCE}
                   DEPENDS gfx_fontgen
                   COMMENT "Generating the bitmap fonts")
target_sources(platform_gfx PRIVATE ${J8_FONT_SOURCE})
