# Run by CPack inside each package's staging tree: records which kind of package this is, so the
# update service installs a newer release the same way (deb, rpm). Found by the program relative
# to its own folder (bin/../lib/torvane/package-kind).
string(TOLOWER "${CPACK_GENERATOR}" kind)
file(WRITE "$ENV{DESTDIR}${CPACK_PACKAGING_INSTALL_PREFIX}/lib/torvane/package-kind" "${kind}\n")
