# Packages of the host: the model importer reads world models through Assimp, and their textures through
# libpng and libjpeg-turbo.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
set(SKELVANE_EXTRA_LIBS PkgConfig::ASSIMP PkgConfig::PNG PkgConfig::JPEG)
set(SKELVANE_EXTRA_INCLUDES ${ASSIMP_INCLUDE_DIRS} ${PNG_INCLUDE_DIRS} ${JPEG_INCLUDE_DIRS})
