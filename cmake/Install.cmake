# `cmake --install` lays the program out under a prefix the way it runs from its build folder,
# so nothing of it looks for the checkout:
#   lib/veltaro/veltaro            the program (run-time search path $ORIGIN/lib)
#   lib/veltaro/lib/*.so           the app module, the engine and the native plug-ins
#   lib/veltaro/assets/            the image assets (found beside the program)
#   share/veltaro/{fonts,icons}    the fetched fonts and icons (found from the program's folder)
#   bin/veltaro                    a link to the program
# and what the desktop needs to list it: the launcher entry named after the application id, the
# icon in the hicolor theme and the AppStream description.
set(VELTARO_INSTALL_DIR lib/veltaro)

install(TARGETS veltaro RUNTIME DESTINATION ${VELTARO_INSTALL_DIR})
install(TARGETS appmodule veltaro_engine veltaro_channels veltaro_secure_storage_plugin
                veltaro_gtk_integration_plugin veltaro_tray_manager_plugin
                veltaro_url_launcher_plugin veltaro_window_chrome_plugin
        LIBRARY DESTINATION ${VELTARO_INSTALL_DIR}/lib)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/images ${PROJECT_SOURCE_DIR}/assets/svg
                  ${PROJECT_SOURCE_DIR}/assets/tray
        DESTINATION ${VELTARO_INSTALL_DIR}/assets)
# Fetched by scripts/fetch-assets; without them the installed fonts and no icons are used.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/third_party/fonts ${PROJECT_SOURCE_DIR}/third_party/icons
        DESTINATION share/veltaro OPTIONAL)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../${VELTARO_INSTALL_DIR}/veltaro
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/veltaro\" SYMBOLIC)")

install(FILES ${PROJECT_SOURCE_DIR}/launcher/desktop/app.zembrak.veltaro.desktop
        DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/launcher/desktop/app.zembrak.veltaro.metainfo.xml
        DESTINATION share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/assets/images/veltaro_logo_round.png
        DESTINATION share/icons/hicolor/512x512/apps RENAME app.zembrak.veltaro.png)
