# Packages of the host: the model importer reads world models through Assimp.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)
set(SKELVANE_EXTRA_LIBS PkgConfig::ASSIMP)
set(SKELVANE_EXTRA_INCLUDES ${ASSIMP_INCLUDE_DIRS})
