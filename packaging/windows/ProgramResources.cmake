# vlagomer_program_resources(TARGET DESCRIPTION): a Windows program's icon,
# version information and manifest, compiled by windres into it.
function(vlagomer_program_resources target description)
    set(VLAGOMER_PROGRAM ${target})
    set(VLAGOMER_DESCRIPTION ${description})
    set(VLAGOMER_VENDOR "${VLAGOMER_VENDOR_NAME}")
    set(VLAGOMER_ICON ${VLAGOMER_ROOT}/packaging/windows/vlagomer.ico)
    set(VLAGOMER_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${VLAGOMER_ROOT}/packaging/windows/program.manifest.in ${VLAGOMER_MANIFEST} @ONLY)
    configure_file(${VLAGOMER_ROOT}/packaging/windows/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    # windres does not see what the resource script takes in.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES
        OBJECT_DEPENDS "${VLAGOMER_ICON};${VLAGOMER_MANIFEST}")
endfunction()
