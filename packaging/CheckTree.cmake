# Refuses to package a source tree that the installed program would not start from.
#
#   cmake -DSOURCE=<source tree> -P packaging/CheckTree.cmake
#
# - Every skin image the program loads (the table in tests/assets/SkinImageTable.h), every
#   built-in language file (configurator/core/i18n/LanguageFiles.cpp), the icons and the files of packaging/ are
#   there as regular files, the images with a PNG or GIF signature.
# - In a git checkout: no file git knows is missing (a partial tree), and the folders installed
#   whole (assets/skin, assets/Language, assets/icons) hold only files git knows (a stray or
#   ignored file there would go into the package).
# Stops with every problem listed and what to do about it.
if(NOT SOURCE)
    set(SOURCE ${CMAKE_CURRENT_LIST_DIR}/..)
endif()
get_filename_component(SOURCE ${SOURCE} ABSOLUTE)
set(problems)

# Names in double quotes ending in `suffix` on the lines of `file` that match `lineRegex`.
function(qx_quoted_names out file lineRegex suffix)
    file(STRINGS ${SOURCE}/${file} lines ENCODING UTF-8 REGEX "${lineRegex}")
    set(names)
    foreach(line IN LISTS lines)
        string(REGEX MATCH "\"([^\"]+${suffix})\"" match "${line}")
        list(APPEND names ${CMAKE_MATCH_1})
    endforeach()
    if(NOT names)
        message(FATAL_ERROR "${file} names no ${suffix} file: the list the check reads has moved")
    endif()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

qx_quoted_names(skins tests/assets/SkinImageTable.h "^ *{\"" "\\.(png|gif)")
qx_quoted_names(languages configurator/core/i18n/LanguageFiles.cpp "^    \"[^\"]+\\.ini\"" "\\.ini")

set(required)
foreach(name IN LISTS skins)
    list(APPEND required assets/skin/${name})
endforeach()
foreach(name IN LISTS languages)
    list(APPEND required assets/Language/${name})
endforeach()
foreach(size 48 128 256)
    list(APPEND required assets/icons/${size}x${size}/apps/qxkeyboarddriver.png)
endforeach()
list(APPEND required assets/icons/scalable/apps/qxkeyboarddriver.svg assets/QXKeyboardDriver.png
     packaging/70-qxkeyboard.rules packaging/org.qxkeyboard.qxkeyboarddriver.desktop
     packaging/org.qxkeyboard.qxkeyboarddriver.metainfo.xml packaging/ManPage.cmake
     packaging/completion/qxkb.bash packaging/completion/_qxkb
     packaging/dbus/org.qxkeyboard.qxkeyboarddriver.Keyboard1.xml
     packaging/dbus/org.qxkeyboard.qxkeyboarddriver.service.in)

foreach(file IN LISTS required)
    set(path ${SOURCE}/${file})
    if(NOT EXISTS ${path} OR IS_DIRECTORY ${path} OR IS_SYMLINK ${path})
        list(APPEND problems "${file} is missing (or not a regular file)")
        continue()
    endif()
    file(SIZE ${path} size)
    if(size EQUAL 0)
        list(APPEND problems "${file} is empty")
    elseif(file MATCHES "\\.png$")
        file(READ ${path} signature LIMIT 8 HEX)
        if(NOT signature STREQUAL "89504e470d0a1a0a")
            list(APPEND problems "${file} is not a PNG image")
        endif()
    elseif(file MATCHES "\\.gif$")
        file(READ ${path} signature LIMIT 6 HEX)
        if(NOT signature MATCHES "^474946383[79]61$")
            list(APPEND problems "${file} is not a GIF image")
        endif()
    endif()
endforeach()

find_program(GIT git)
if(GIT AND EXISTS ${SOURCE}/.git)
    execute_process(COMMAND ${GIT} -C ${SOURCE} ls-files --deleted
                    OUTPUT_VARIABLE deleted OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE gitResult)
    execute_process(COMMAND ${GIT} -C ${SOURCE} ls-files --others -- assets/skin assets/Language assets/icons
                    OUTPUT_VARIABLE strays OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT gitResult EQUAL 0)
        list(APPEND problems "git cannot list the files of ${SOURCE}")
    endif()
    string(REPLACE "\n" ";" deleted "${deleted}")
    string(REPLACE "\n" ";" strays "${strays}")
    foreach(file IN LISTS deleted)
        list(APPEND problems "${file} is deleted from the checkout")
    endforeach()
    foreach(file IN LISTS strays)
        list(APPEND problems "${file} is not known to git but would be installed (git add it, or remove it)")
    endforeach()
else()
    message(STATUS "Not a git checkout: only the files the program needs are checked")
endif()

if(problems)
    list(JOIN problems "\n  " listed)
    message(FATAL_ERROR "The source tree cannot be packaged:\n  ${listed}\n"
                        "Restore the files (git checkout -- <file>; skin images and icons: "
                        "cmake --build build --target skin-images) and remove stray ones, then package again.")
endif()
list(LENGTH skins skinCount)
list(JOIN languages ", " languageList)
message(STATUS "Source tree complete: ${skinCount} skin images, ${languageList}, icons, packaging files")
