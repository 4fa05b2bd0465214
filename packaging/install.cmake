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
