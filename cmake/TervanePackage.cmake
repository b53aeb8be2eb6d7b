# The installable client: a Debian package made by CPack (`cpack -G DEB` in the build folder,
# or the `tervane_package` target). The program folder is /opt/tervane: the client, its skin and
# the helper programs of the module archives (those the build has placed beside the client).
# An installed client cannot write there, so it keeps its own files in the user's data folder.
set(TERVANE_PROGRAM_DIR opt/tervane)

install(TARGETS tervane RUNTIME DESTINATION ${TERVANE_PROGRAM_DIR})
install(DIRECTORY ${TERVANE_MODULE_DIR}/res DESTINATION ${TERVANE_PROGRAM_DIR})
# Helper programs unpacked from the module archives into the build's module folder; a build
# without them makes a package that downloads them on first use.
foreach(helper ovpn obscure/tunnel obscure/socket5 proxy/privoxy)
  get_filename_component(folder ${helper} DIRECTORY)
  install(PROGRAMS ${TERVANE_MODULE_DIR}/${helper} DESTINATION ${TERVANE_PROGRAM_DIR}/${folder}
          OPTIONAL)
endforeach()
foreach(data ovpn.dat ovpn-ca.crt proxy/proxy.pac)
  get_filename_component(folder ${data} DIRECTORY)
  install(FILES ${TERVANE_MODULE_DIR}/${data} DESTINATION ${TERVANE_PROGRAM_DIR}/${folder} OPTIONAL)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/res/desktop/tervane.desktop DESTINATION usr/share/applications)
foreach(size 16 32 64)
  install(FILES ${TERVANE_MODULE_DIR}/res/Tervane/images/icon/128-${size}.png
          DESTINATION usr/share/icons/hicolor/${size}x${size}/apps RENAME tervane.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tervane)
set(CPACK_PACKAGE_VERSION 2.9.0)
set(CPACK_PACKAGE_VENDOR Tervane)
set(CPACK_PACKAGE_CONTACT "Tervane <support@tervane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Client of the Tervane network accelerator (VPN and proxy)")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# Libraries of the client and of the shipped helpers come from dpkg-shlibdeps; the rest are
# what the client runs or loads at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, xdg-utils, xdg-user-dirs")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)

# Builds the package and places it where the simulator serves downloads, as the upgrade's
# installer ("tervane.deb").
add_custom_target(tervane_package
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -G DEB
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TERVANE_DOWNLOAD_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/package/tervane_2.9.0_amd64.deb
          ${TERVANE_DOWNLOAD_DIR}/tervane.deb
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS tervane tervane_skin_assets tervane_module_archives
  COMMENT "Making the Debian package"
  VERBATIM)
