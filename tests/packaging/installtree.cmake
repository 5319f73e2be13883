# Installs the build into a fresh prefix and checks the tree a desktop reads:
# every file in place, the desktop entry and the metainfo valid and naming
# each other, the executable and the icon, and every icon of its own size.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DSOURCE_DIR=... -P installtree.cmake
include(${CMAKE_CURRENT_LIST_DIR}/expectedfiles.cmake)

file(REMOVE_RECURSE ${PREFIX})
run(install ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
if(NOT install_RESULT EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${install}")
endif()

expected_files(${APP_ID} files)
foreach(file IN LISTS files)
    if(NOT EXISTS ${PREFIX}/${file})
        fail("not installed: ${file}")
    endif()
endforeach()
report_failures()

# The validators' hints and pedantic notes are printed, not failed: the id's
# capital letter is meant.
set(desktop ${PREFIX}/share/applications/${APP_ID}.desktop)
run(validate desktop-file-validate ${desktop})
message("desktop-file-validate: ${validate}")
if(NOT validate_RESULT EQUAL 0 OR validate MATCHES "(error|warning):")
    fail("desktop-file-validate rejects the desktop entry")
endif()

# Menus file the program under one main category, Education, alone.
file(READ ${desktop} entry)
string(REGEX MATCH "\nCategories=([^\n]*)" categories "${entry}")
set(categories "${CMAKE_MATCH_1}")
set(mainCategories AudioVideo Audio Video Development Education Game Graphics Network Office Science Settings
    System Utility)
set(main)
foreach(category IN LISTS categories)
    list(FIND mainCategories "${category}" index)
    if(NOT index EQUAL -1)
        list(APPEND main ${category})
    endif()
endforeach()
if(NOT main STREQUAL "Education")
    list(JOIN main ", " shown)
    fail("the main categories are \"${shown}\", not Education alone")
endif()

set(metainfo ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml)
run(validate appstreamcli validate --no-net --pedantic --explain ${metainfo})
message("appstreamcli: ${validate}")
if(NOT validate_RESULT EQUAL 0 OR validate MATCHES "(^|\n)[EW]: ")
    fail("appstreamcli rejects the metainfo")
endif()

# The entry starts the installed executable and shows the installed icon.
file(STRINGS ${desktop} exec REGEX "^Exec=")
string(REGEX REPLACE "^Exec=([^ ]*).*" "\\1" exec "${exec}")
if(NOT EXISTS ${PREFIX}/bin/${exec})
    fail("Exec=${exec} is not an installed executable")
endif()
file(STRINGS ${desktop} icon REGEX "^Icon=")
if(NOT icon STREQUAL "Icon=${APP_ID}")
    fail("the desktop entry shows ${icon}, not the installed icon ${APP_ID}")
endif()

# The metainfo launches this desktop entry, provides this executable, and
# shows only screenshots that are committed.
file(READ ${metainfo} xml)
if(NOT xml MATCHES "<launchable type=\"desktop-id\">${APP_ID}\\.desktop</launchable>")
    fail("the metainfo does not launch ${APP_ID}.desktop")
endif()
if(NOT xml MATCHES "<binary>${exec}</binary>")
    fail("the metainfo does not provide the binary ${exec}")
endif()
string(REGEX MATCHALL "<image>[^<]*</image>" images "${xml}")
if(NOT images)
    fail("the metainfo shows no screenshot")
endif()
foreach(image IN LISTS images)
    string(REGEX REPLACE ".*/([^/<]*)</image>" "\\1" name "${image}")
    if(NOT EXISTS ${SOURCE_DIR}/docs/${name})
        fail("the screenshot ${name} is not committed under docs/")
    endif()
endforeach()

# A PNG's width and height are the first fields of its header chunk.
foreach(size IN LISTS ICON_SIZES)
    set(png ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
    file(READ ${png} header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 8 width)
    string(SUBSTRING "${header}" 40 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT signature STREQUAL "89504e470d0a1a0a")
        fail("the ${size} px icon is not a PNG")
    elseif(NOT width EQUAL size OR NOT height EQUAL size)
        fail("the ${size} px icon is ${width} × ${height}")
    endif()
endforeach()
file(READ ${PREFIX}/share/icons/hicolor/scalable/apps/${APP_ID}.svg svg)
if(NOT svg MATCHES "<svg [^>]*viewBox=")
    fail("the scalable icon is not an SVG with a view box")
endif()

report_failures()
