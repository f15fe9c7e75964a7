# The Debian package: cpack -G DEB (scripts/package) makes ferrowick_<version>_amd64.deb.
set(CPACK_PACKAGE_NAME ferrowick)
set(CPACK_PACKAGE_VENDOR "Ferrowick")
set(CPACK_PACKAGE_CONTACT "Ferrowick <support@ferrowick.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline converter for pictures, sound, video and documents")
# One string: a CMake list would put ";" between the lines.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Ferrowick converts files entirely on this computer: pictures between JPEG, PNG, WebP, HEIC,\n"
    "AVIF, GIF, BMP and TIFF; music and video through FFmpeg; Word, Markdown, text and PDF\n"
    "documents; searchable PDFs by text recognition; and merging, splitting and compressing PDFs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs start or load at run time, which dpkg-shlibdeps cannot see: the media
# engine, the text recognition library and its English data (loaded by name), the fonts the
# window and the PDFs use, the desktop opener, and Qt's X11/Wayland platform plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "ffmpeg, libtesseract5, tesseract-ocr-eng, fonts-dejavu-core, fonts-inter, fonts-material-design-icons-iconfont, xdg-utils, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tesseract-ocr-osd, fonts-wqy-microhei, qt6-wayland")
include(CPack)
