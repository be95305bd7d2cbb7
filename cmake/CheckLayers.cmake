# Fails when an include runs against the layers of configurator/ (see configurator/CMakeLists.txt):
#   cmake -DSOURCE_DIR=<configurator> -DCORE_FOLDERS=a;b -DGUI_FOLDERS=c;d -DCLI_DIR=<qxkb> -P CheckLayers.cmake
# A file in <layer>/<folder>/ may include "<layer>/<folder>/…" and the folders listed before its
# own; gui files may include anything of core; core files include nothing of gui/ and no Qt
# header; the command-line tool includes nothing of gui/.
cmake_minimum_required(VERSION 3.25)

set(failures "")

# Appends to `failures` each include of `file` that `allowed` (a list of "layer/folder" prefixes)
# does not cover. A bare name ("CQuillText.h") is a library's header, not ours: not checked.
function(check_file file allowed forbid_qt)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    set(found "")
    foreach(line IN LISTS lines)
        if(line MATCHES "#[ \t]*include[ \t]*\"((core|gui)/([^/\"]+)/[^\"]+)\"")
            set(target "${CMAKE_MATCH_2}/${CMAKE_MATCH_3}")
            if(NOT target IN_LIST allowed)
                list(APPEND found "${CMAKE_MATCH_1}")
            endif()
        elseif(forbid_qt AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]+|Qt[A-Za-z]*/[^>]+)>")
            list(APPEND found "<${CMAKE_MATCH_1}>")
        endif()
    endforeach()
    if(found)
        file(RELATIVE_PATH shown ${SOURCE_DIR}/.. ${file})
        list(JOIN found ", " names)
        set(failures "${failures}  ${shown} includes ${names}\n" PARENT_SCOPE)
    endif()
endfunction()

# Checks every source of <layer>/<folder> for each folder in `folders`, in order.
function(check_layer layer folders below forbid_qt)
    set(allowed ${below})
    foreach(folder IN LISTS folders)
        list(APPEND allowed "${layer}/${folder}")
        file(GLOB sources ${SOURCE_DIR}/${layer}/${folder}/*.h ${SOURCE_DIR}/${layer}/${folder}/*.cpp)
        foreach(source IN LISTS sources)
            check_file(${source} "${allowed}" ${forbid_qt})
        endforeach()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# A folder of a layer that is not in its list would escape the check: name it.
foreach(layer core gui)
    string(TOUPPER ${layer} upper)
    file(GLOB entries LIST_DIRECTORIES true ${SOURCE_DIR}/${layer}/*)
    foreach(entry IN LISTS entries)
        get_filename_component(name ${entry} NAME)
        if(IS_DIRECTORY ${entry} AND NOT name IN_LIST ${upper}_FOLDERS)
            set(failures "${failures}  ${layer}/${name}/ is in no layer's list of folders\n")
        endif()
    endforeach()
endforeach()

check_layer(core "${CORE_FOLDERS}" "" TRUE)
set(core_all "")
foreach(folder IN LISTS CORE_FOLDERS)
    list(APPEND core_all "core/${folder}")
endforeach()
check_layer(gui "${GUI_FOLDERS}" "${core_all}" FALSE)

file(GLOB cli_sources ${CLI_DIR}/*.h ${CLI_DIR}/*.cpp)
foreach(source IN LISTS cli_sources)
    check_file(${source} "${core_all}" FALSE)
endforeach()

if(failures)
    message(FATAL_ERROR "Includes against the layers (a file may include its own folder and those "
                        "before it; core nothing of gui/ or Qt):\n${failures}")
endif()
