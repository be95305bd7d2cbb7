# qx_install_program(target): installs an executable into the program folder (it finds
# libtactlink.so, skin/ and Language/ beside itself) and puts a link to it on the PATH.
function(qx_install_program target)
    install(TARGETS ${target} RUNTIME DESTINATION ${QX_INSTALL_DIR})
    file(RELATIVE_PATH link_target /${CMAKE_INSTALL_BINDIR} /${QX_INSTALL_DIR}/${target})
    install(CODE "
        set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(CREATE_LINK \"${link_target}\" \"\${link}\" SYMBOLIC)
        message(STATUS \"Installing: \${link} -> ${link_target}\")
    ")
endfunction()
