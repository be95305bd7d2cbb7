# qx_install_link(link target): installs a relative symbolic link <prefix>/<link> to
# <prefix>/<target> (both relative to the install prefix).
function(qx_install_link link target)
    get_filename_component(link_folder /${link} DIRECTORY)
    file(RELATIVE_PATH link_target ${link_folder} /${target})
    install(CODE "
        set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link}\")
        get_filename_component(folder \"\${link}\" DIRECTORY)
        file(MAKE_DIRECTORY \"\${folder}\")
        file(CREATE_LINK \"${link_target}\" \"\${link}\" SYMBOLIC)
        message(STATUS \"Installing: \${link} -> ${link_target}\")
    ")
endfunction()

# qx_install_program(target): installs an executable into the program folder (it finds
# libtactlink.so, skin/ and Language/ beside itself) and puts a link to it on the PATH.
function(qx_install_program target)
    install(TARGETS ${target} RUNTIME DESTINATION ${QX_INSTALL_DIR})
    qx_install_link(${CMAKE_INSTALL_BINDIR}/${target} ${QX_INSTALL_DIR}/${target})
endfunction()
