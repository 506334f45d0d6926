# The Debian package: `cpack -G DEB` in the build folder writes
# nuvrel_<version>_amd64.deb. dpkg-shlibdeps finds the libraries the two
# executables link; the QML modules and plugins that the app loads at run
# time are named here, since no linker sees them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nuvrel)
set(CPACK_PACKAGE_VENDOR "The Nuvrel developers")
set(CPACK_PACKAGE_CONTACT "The Nuvrel developers <developers@nuvrel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keep this computer tidy and healthy")
# Wrapped as Debian's control files want their long descriptions.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Nuvrel looks over the user's own computer and offers to tidy it: junk,"
    "large and duplicate files, a review of programs started at login, and"
    "live performance figures. A tray icon shows the computer's health at a"
    "glance and notifications warn of low disk space, a full Trash and more."
    "nuvrel-cli offers the same readings on the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${NUVREL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(NUVREL_BUILD_UI)
  string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS
    qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtqml-workerscript
    qml6-module-qtquick-templates qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-shapes qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
    qml6-module-qt-labs-platform qt6-qpa-plugins fonts-material-design-icons-iconfont)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, xdg-utils")
endif()
include(CPack)
