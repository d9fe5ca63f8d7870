# The Debian package of the program (cpack -G DEB, run by scripts/package): what
# packaging/CMakeLists.txt installs under /usr, with the shared libraries' packages found by
# dpkg-shlibdeps and the fonts and Qt's own translations the windows need.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolva)
set(CPACK_PACKAGE_VENDOR "TOLVA")
if(NOT CPACK_PACKAGE_CONTACT)
  set(CPACK_PACKAGE_CONTACT "TOLVA <tolva@localhost>")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TOLVA企业网上银行客户工具软件 (corporate banking client tool)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Keeps the payment master data of a company, takes batch transfers and payroll payments,
and writes each instruction list as an Excel 97-2003 upload workbook for the bank's web
banking. Each user's data lives in ~/.local/share/tolva/BankDB.db.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Appended to what dpkg-shlibdeps finds: the dialog fonts (DejaVu Sans, Noto Sans CJK SC) and
# the Chinese texts of Qt's standard buttons and file dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
