# The include check of every build, on small trees made here: it passes a tree that keeps the
# layers and names each include that runs against them.
#   cmake -DCHECK=<CheckLayers.cmake> -DWORK=<folder> -P LayerCheckTest.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")

# Makes WORK/<name> holding `files` (pairs: path, one include line), runs the check on it with
# core folders "low;high" and gui folders "view;window", and compares the outcome with `expect`:
# PASS, or the text the failure must contain.
function(run_case name expect)
    set(tree ${WORK}/${name})
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree}/configurator/core/low ${tree}/configurator/core/high
         ${tree}/configurator/gui/view ${tree}/configurator/gui/window ${tree}/qxkb)
    set(pairs ${ARGN})
    list(LENGTH pairs count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET pairs ${i} path)
        list(GET pairs ${j} line)
        file(WRITE ${tree}/${path} "#pragma once\n${line}\nint f();\n")
    endforeach()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree}/configurator "-DCORE_FOLDERS=low;high"
                "-DGUI_FOLDERS=view;window" -DCLI_DIR=${tree}/qxkb -P ${CHECK}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(expect STREQUAL "PASS")
        if(NOT result EQUAL 0)
            set(failures "${failures}${name}: refused a tree that keeps the layers:\n${out}\n" PARENT_SCOPE)
        endif()
    elseif(result EQUAL 0)
        set(failures "${failures}${name}: passed, expected a failure naming '${expect}'\n" PARENT_SCOPE)
    else()
        string(FIND "${out}" "${expect}" at)
        if(at EQUAL -1)
            set(failures "${failures}${name}: failed without naming '${expect}':\n${out}\n" PARENT_SCOPE)
        endif()
    endif()
endfunction()

run_case(keeps_layers PASS
    configurator/core/high/A.h "#include \"core/low/B.h\""
    configurator/core/low/B.h "#include <vector>"
    configurator/core/low/C.cpp "#include \"CQuillText.h\""
    configurator/gui/view/V.h "#include \"core/high/A.h\""
    configurator/gui/window/W.cpp "#include \"gui/view/V.h\""
    configurator/gui/window/X.cpp "#include <QWidget>"
    qxkb/Main.cpp "#include \"core/high/A.h\"")
run_case(core_folder_upward "core/low/B.h includes core/high/A.h"
    configurator/core/low/B.h "#include \"core/high/A.h\"")
run_case(core_includes_gui "core/high/A.h includes gui/view/V.h"
    configurator/core/high/A.h "#include \"gui/view/V.h\"")
run_case(core_includes_qt "core/low/B.cpp includes <QString>"
    configurator/core/low/B.cpp "#include <QString>")
run_case(core_includes_qt_module "core/low/B.cpp includes <QtCore/QObject>"
    configurator/core/low/B.cpp "#  include <QtCore/QObject>")
run_case(gui_folder_upward "gui/view/V.cpp includes gui/window/W.h"
    configurator/gui/view/V.cpp "#include \"gui/window/W.h\"")
run_case(cli_includes_gui "qxkb/Main.cpp includes gui/view/V.h"
    qxkb/Main.cpp "#include \"gui/view/V.h\"")
run_case(unlisted_folder "core/extra/ is in no layer's list"
    configurator/core/extra/E.h "#include <vector>")

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
