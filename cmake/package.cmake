# `make package` builds pawfuse_<version>_amd64.deb with CPack. Its
# dependencies are the Debian packages of the libraries the binary is linked
# against, as dpkg-shlibdeps finds them.

set(PAWFUSE_MAINTAINER "Pawfuse developers <developers@pawfuse.example>" CACHE STRING
  "Who answers for the package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pawfuse)
set(CPACK_PACKAGE_VENDOR "Pawfuse developers")
set(CPACK_PACKAGE_CONTACT ${PAWFUSE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual merge game with fifteen levels of dogs")
set(CPACK_PACKAGE_DESCRIPTION "Eggs appear on the field and hatch with a tap. Drag two dogs of one level
together and they become a dog of the next level; now and then a lucky
merge skips one. Dogs earn coins and diamonds, which buy new dogs and four
upgrades, and every new dog joins the collection and opens the way to the
next era. In English and Russian, with the mouse or a touch screen.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(PAWFUSE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PAWFUSE_HOMEPAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries dpkg-shlibdeps finds: the font the texts are drawn in.
if(NOT PAWFUSE_BUNDLED_FONTS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-manrope")
endif()
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
