# What an installed Torvane consists of: the program, its desktop entry, AppStream metadata and
# the application icon in the hicolor theme under the application id.
include(GNUInstallDirs)
set(TORVANE_APP_ID dev.torvane.Torvane)
set(TORVANE_ICON_THEME "${CMAKE_INSTALL_DATADIR}/icons/hicolor")

install(TARGETS torvane RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${CMAKE_CURRENT_LIST_DIR}/${TORVANE_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_CURRENT_LIST_DIR}/${TORVANE_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size 32 128 256)
  install(FILES "${CMAKE_CURRENT_LIST_DIR}/icons/torvane-${size}.png"
          DESTINATION "${TORVANE_ICON_THEME}/${size}x${size}/apps" RENAME "${TORVANE_APP_ID}.png")
endforeach()
install(FILES "${CMAKE_CURRENT_LIST_DIR}/icons/torvane.svg"
        DESTINATION "${TORVANE_ICON_THEME}/scalable/apps" RENAME "${TORVANE_APP_ID}.svg")

# --- packages: `make package` (scripts/package.sh) builds a .deb, and an .rpm where rpmbuild is ---
set(CPACK_PACKAGE_NAME torvane)
set(CPACK_PACKAGE_VENDOR "Torvane")
set(CPACK_PACKAGE_CONTACT "Torvane maintainers <maintainers@torvane.dev>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Monitor your deployments across hosting providers")
set(CPACK_PACKAGE_DESCRIPTION
    "Watches Vercel, Render, Resend, Koyeb and GitHub at once from one desktop window and tray.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installing (and so packaging) takes what is built; it does not start a build of every target.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/record_package_kind.cmake")
find_program(RPMBUILD rpmbuild)
set(CPACK_GENERATOR DEB)
if(RPMBUILD)
  list(APPEND CPACK_GENERATOR RPM)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: TLS for every https request, and the
# privilege prompt that installs system-package updates.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "glib-networking")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec | policykit-1")

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_LICENSE "Proprietary")
set(CPACK_RPM_PACKAGE_GROUP "Applications/Internet")
set(CPACK_RPM_PACKAGE_REQUIRES "glib-networking")
set(CPACK_RPM_PACKAGE_SUGGESTS "polkit")
# Folders the system owns are not claimed by the package.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/applications /usr/share/metainfo /usr/share/icons /usr/share/icons/hicolor
    /usr/share/icons/hicolor/32x32 /usr/share/icons/hicolor/32x32/apps
    /usr/share/icons/hicolor/128x128 /usr/share/icons/hicolor/128x128/apps
    /usr/share/icons/hicolor/256x256 /usr/share/icons/hicolor/256x256/apps
    /usr/share/icons/hicolor/scalable /usr/share/icons/hicolor/scalable/apps /usr/lib)
include(CPack)
