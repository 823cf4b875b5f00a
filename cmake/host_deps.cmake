# Packages of the host: the model importer reads world models through Assimp, and their textures through
# libpng and libjpeg-turbo; MP4 and WebM movies are written and read through the media libraries (their
# encoders libx264 and libvpx come with them).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(MEDIA REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
set(SKELVANE_EXTRA_LIBS PkgConfig::ASSIMP PkgConfig::PNG PkgConfig::JPEG PkgConfig::MEDIA)
set(SKELVANE_EXTRA_INCLUDES ${ASSIMP_INCLUDE_DIRS} ${PNG_INCLUDE_DIRS} ${JPEG_INCLUDE_DIRS} ${MEDIA_INCLUDE_DIRS})
