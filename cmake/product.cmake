# The product's identity, set here once: the version resources of every built program and
# the compiled-in product table read them from the generated header product_info.h.
set(MOSSEL_PRODUCT_NAME "PhoneMossel" CACHE STRING "Product name in the version resources")
set(MOSSEL_PUBLISHER "DodazuVoze" CACHE STRING "Publisher in the version resources and the registry")
set(MOSSEL_VERSION "1.0.0.0" CACHE STRING "Product and file version, four numbers")
if(NOT MOSSEL_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "MOSSEL_VERSION must be four numbers joined by dots, not '${MOSSEL_VERSION}'")
endif()
string(REPLACE "." "," MOSSEL_VERSION_COMMAS "${MOSSEL_VERSION}")
set(MOSSEL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/product_info.h.in ${MOSSEL_GENERATED_DIR}/product_info.h @ONLY)
# C++ and the resource compiler alike find it as "product_info.h".
include_directories(${MOSSEL_GENERATED_DIR})
