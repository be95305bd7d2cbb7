# packaging/CheckTree.cmake against copies of the files it looks at: the complete tree passes;
# a missing or broken skin image, a missing language file or icon, a file deleted from the git
# checkout and a stray file in an installed folder each stop it with the file named.
#
#   cmake -DSOURCE=<source tree> -DWORK=<scratch folder> -P CheckTreeTest.cmake
set(checked assets packaging/70-qxkeyboard.rules packaging/org.qxkeyboard.qxkeyboarddriver.desktop
    packaging/org.qxkeyboard.qxkeyboarddriver.metainfo.xml packaging/ManPage.cmake packaging/completion
    packaging/dbus
    tests/assets/SkinImageTable.h
    configurator/core/i18n/LanguageFiles.cpp)
set(failures)

# Copies the checked files into WORK/<case> (`tree`), runs `spoil` (CMake code) on the copy, then
# the check, and compares its outcome with `expected` (empty: it passes).
function(check_case case git expected spoil)
    set(tree ${WORK}/${case})
    file(REMOVE_RECURSE ${tree})
    foreach(path IN LISTS checked)
        get_filename_component(parent ${tree}/${path} DIRECTORY)
        file(COPY ${SOURCE}/${path} DESTINATION ${parent})
    endforeach()
    if(git)
        execute_process(COMMAND git init -q WORKING_DIRECTORY ${tree})
        execute_process(COMMAND git add -A WORKING_DIRECTORY ${tree})
    endif()
    cmake_language(EVAL CODE "${spoil}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${tree} -P ${SOURCE}/packaging/CheckTree.cmake
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expected STREQUAL "")
        if(NOT result EQUAL 0)
            set(failures "${failures}\n${case}: the complete tree was refused:\n${err}" PARENT_SCOPE)
        endif()
    elseif(result EQUAL 0)
        set(failures "${failures}\n${case}: the check passed" PARENT_SCOPE)
    else()
        string(REGEX REPLACE "[ \n]+" " " flat "${err}")
        if(NOT flat MATCHES "cannot be packaged.*${expected}")
            set(failures "${failures}\n${case}: the message does not say '${expected}':\n${err}" PARENT_SCOPE)
        endif()
    endif()
endfunction()

check_case(complete FALSE "" "")
check_case(complete_git TRUE "" "")
check_case(missing_skin FALSE "assets/skin/bg.png is missing" [[file(REMOVE ${tree}/assets/skin/bg.png)]])
check_case(empty_skin FALSE "assets/skin/1.gif is empty" [[file(WRITE ${tree}/assets/skin/1.gif "")]])
check_case(not_a_png FALSE "assets/skin/msg_nr.png is not a PNG image"
           [[file(COPY_FILE ${tree}/assets/skin/1.gif ${tree}/assets/skin/msg_nr.png)]])
check_case(folder_for_skin FALSE "assets/skin/keyboard61.png is missing"
           [[file(REMOVE ${tree}/assets/skin/keyboard61.png)
             file(MAKE_DIRECTORY ${tree}/assets/skin/keyboard61.png)]])
check_case(missing_language FALSE "assets/Language/zh-CHS.ini is missing"
           [[file(REMOVE ${tree}/assets/Language/zh-CHS.ini)]])
check_case(missing_icon FALSE "assets/icons/scalable/apps/qxkeyboarddriver.svg is missing"
           [[file(REMOVE ${tree}/assets/icons/scalable/apps/qxkeyboarddriver.svg)]])
check_case(deleted_from_git TRUE "packaging/org.qxkeyboard.qxkeyboarddriver.desktop is deleted from the checkout"
           [[file(REMOVE ${tree}/packaging/org.qxkeyboard.qxkeyboarddriver.desktop)]])
check_case(stray_file TRUE "assets/skin/bg.png.orig is not known to git but would be installed"
           [[file(COPY_FILE ${tree}/assets/skin/bg.png ${tree}/assets/skin/bg.png.orig)]])

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
