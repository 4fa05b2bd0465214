# What an installed Torvane consists of: the program, its desktop entry, AppStream metadata and
# the application icon in the hicolor theme under the application id.
include(GNUInstallDirs)
set(TORVANE_APP_ID dev.torvane.Torvane)
set(TORVANE_ICON_THEME "${CMAKE_INSTALL_DATADIR}/icons/hicolor")

install(TARGETS torvane RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# A stripped program loses the compiler's notes too, as Debian's own strip step has it.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/torvane\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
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
# The tray's icons, one for each state of the monitoring, looked up by name (torvane-<state>).
foreach(state ok degraded down attention offline)
  foreach(size 32 128 256)
    install(FILES "${CMAKE_CURRENT_LIST_DIR}/icons/torvane-${state}-${size}.png"
            DESTINATION "${TORVANE_ICON_THEME}/${size}x${size}/apps" RENAME "torvane-${state}.png")
  endforeach()
  install(FILES "${CMAKE_CURRENT_LIST_DIR}/icons/torvane-${state}.svg"
          DESTINATION "${TORVANE_ICON_THEME}/scalable/apps")
endforeach()

# The manual page and the package's documents, compressed as Debian's policy has them (gzip -9n:
# no name or time stamp inside, so the same sources give the same package).
find_program(GZIP gzip REQUIRED)
set(TORVANE_DOCS "${CMAKE_BINARY_DIR}/packaging")
configure_file("${CMAKE_CURRENT_LIST_DIR}/torvane.1.in" "${TORVANE_DOCS}/torvane.1" @ONLY)
foreach(doc "${TORVANE_DOCS}/torvane.1" "${CMAKE_CURRENT_LIST_DIR}/debian/changelog")
  get_filename_component(name "${doc}" NAME)
  add_custom_command(
    OUTPUT "${TORVANE_DOCS}/${name}.gz"
    COMMAND ${GZIP} -9nc "${doc}" > "${TORVANE_DOCS}/${name}.gz"
    DEPENDS "${doc}"
    VERBATIM)
  list(APPEND TORVANE_COMPRESSED_DOCS "${TORVANE_DOCS}/${name}.gz")
endforeach()
add_custom_target(torvane_docs DEPENDS ${TORVANE_COMPRESSED_DOCS})
add_dependencies(torvane torvane_docs)
install(FILES "${TORVANE_DOCS}/torvane.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_CURRENT_LIST_DIR}/debian/copyright" "${TORVANE_DOCS}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# --- packages: `make package` (scripts/package.sh) builds a .deb, and an .rpm where rpmbuild is ---
set(CPACK_PACKAGE_NAME torvane)
set(CPACK_PACKAGE_VENDOR "Torvane")
set(CPACK_PACKAGE_CONTACT "Torvane maintainers <maintainers@torvane.dev>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "monitor deployments across hosting providers")
# Lines under 80 characters; an empty line starts a new paragraph.
set(CPACK_PACKAGE_DESCRIPTION [[
Torvane watches Vercel, Render, Resend, Koyeb and GitHub at once from one
desktop window: a dashboard with a feed of failed and finished deployments,
suspended services and bounced e-mails, one console per provider with actions
such as redeploy, suspend and resume, and topology workflows whose endpoints
are probed for latency.

It reaches the providers' public APIs with one personal API token each, kept
in the desktop's keychain through the Secret Service, and stays in the system
tray when its window is closed.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installing (and so packaging) takes what is built; it does not start a build of every target.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_STRIP_FILES ON)
# Only the update service reads it: a package built without one leaves updates to the system.
if(TORVANE_UPDATER)
  set(CPACK_INSTALL_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/record_package_kind.cmake")
endif()
find_program(RPMBUILD rpmbuild)
set(CPACK_GENERATOR DEB)
if(RPMBUILD)
  list(APPEND CPACK_GENERATOR RPM)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded or asked for at run time, so dpkg-shlibdeps cannot see them: TLS for every https
# request; a Secret Service on the session bus that keeps the tokens (without one, nothing can be
# stored); and, where the update service is built in, the privilege prompt that installs a
# system package's update (Debian 12 names it pkexec; it brings polkitd).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "glib-networking")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | keepassxc")
if(TORVANE_UPDATER)
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", pkexec")
endif()

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_SUMMARY "Monitor deployments across hosting providers")
set(CPACK_RPM_PACKAGE_LICENSE "Proprietary")
set(CPACK_RPM_PACKAGE_GROUP "Applications/Internet")
set(CPACK_RPM_PACKAGE_REQUIRES "glib-networking")
set(CPACK_RPM_PACKAGE_SUGGESTS "gnome-keyring")
if(TORVANE_UPDATER)
  string(APPEND CPACK_RPM_PACKAGE_SUGGESTS ", polkit")
endif()
# Folders the system owns are not claimed by the package.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/applications /usr/share/metainfo /usr/share/icons /usr/share/icons/hicolor
    /usr/share/icons/hicolor/32x32 /usr/share/icons/hicolor/32x32/apps
    /usr/share/icons/hicolor/128x128 /usr/share/icons/hicolor/128x128/apps
    /usr/share/icons/hicolor/256x256 /usr/share/icons/hicolor/256x256/apps
    /usr/share/icons/hicolor/scalable /usr/share/icons/hicolor/scalable/apps /usr/lib
    /usr/share/man /usr/share/man/man1 /usr/share/doc)
include(CPack)
