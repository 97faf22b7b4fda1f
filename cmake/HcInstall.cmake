# Install layout (GNU directories, so `cmake --install --prefix P` and the
# package agree): the binary in bin/ (games/ for Debian), the assets as
# <datadir>/housecat (<datadir>/games/housecat for Debian), the
# launcher entry, icon and metadata where desktops look for them, and the
# licence, copyright and changelog under the doc folder.
set(HC_APP_ID io.housecat.game)
# Installing (and packaging) takes what is built; it does not build every
# test and benchmark first. The README's install steps build the game.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(HC_SCREENSHOT_URL "https://housecat.example/screenshots" CACHE STRING
  "Where the published screenshots (docs/screenshots) live, for the AppStream metadata")
set(HC_ICON_SIZES 16 24 32 48 64 128 256 512)

install(TARGETS housecat RUNTIME DESTINATION ${HC_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${HC_INSTALL_ASSETDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${HC_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${HC_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${HC_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${HC_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${HC_ICON_SIZES})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${HC_APP_ID}.png)
endforeach()

# Debian wants the manual page and the changelog compressed reproducibly.
find_program(HC_GZIP gzip REQUIRED)
foreach(f housecat.6 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${f}.gz
    COMMAND ${HC_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/${f} > ${CMAKE_BINARY_DIR}/packaging/${f}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${f} VERBATIM)
endforeach()
add_custom_target(hc_packaging_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/housecat.6.gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/housecat.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `cpack -G DEB` in the `package` preset's build folder
# (tools/package-deb).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME housecat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Housecat Havoc developers")
set(CPACK_PACKAGE_CONTACT "The Housecat Havoc developers <developers@housecat.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "house cat game: one task per level in a furnished house")
set(CPACK_PACKAGE_DESCRIPTION "Steer a house cat through a furnished house with a garden and finish each
level's task before the clock runs out: knock things to the floor, catch
mice, drink the milk, take a bath, carry the key to the gate or the trash
to the bins. Time left and coins make the score and up to three stars;
coins buy further cats, and progress is saved as you go.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the library scan cannot see them: the UI font and
# Mesa's drivers, which draw in software where there is no GPU.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
include(CPack)
