# The helper module archives (built from Debian's helper programs by scripts/build-modules) in
# build/modules/, and their contents in the module folder, where the client looks for helpers.
set(TERVANE_MODULE_ARCHIVE_DIR ${TERVANE_DOWNLOAD_DIR})
set(module_archives
    ${TERVANE_MODULE_ARCHIVE_DIR}/obscure-linux-x86_64.zip
    ${TERVANE_MODULE_ARCHIVE_DIR}/privoxy-linux-x86_64.zip
    ${TERVANE_MODULE_ARCHIVE_DIR}/openvpn-linux-x86_64.zip)
# A file added to res/modules/ (ovpn.dat) re-runs the configuration, so the archive takes it.
file(GLOB module_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/res/modules/*)
set(module_programs)
foreach(helper ss-tunnel ss-local privoxy openvpn)
  find_program(helper_path_${helper} ${helper} PATHS /usr/sbin /sbin)
  if(helper_path_${helper})
    list(APPEND module_programs ${helper_path_${helper}})
  endif()
endforeach()
add_custom_command(
  OUTPUT ${module_archives}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-modules ${TERVANE_MODULE_DIR}
          ${TERVANE_MODULE_ARCHIVE_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/build-modules ${module_resources} ${module_programs}
  COMMENT "Building the helper module archives"
  VERBATIM)
add_custom_target(tervane_module_archives ALL DEPENDS ${module_archives})
