# Optional Authenticode signing of what ships: setup.exe and the uninstaller inside it.
#   -DMOSSEL_SIGN=/path/cert.pem:/path/key.pem   (empty: no signing)
# The uninstaller is signed as soon as it is linked, before the payload compresses it into
# setup.exe; setup.exe is signed last. A signature only appends a certificate table to the
# file and fills the security directory entry: resources and their order stay as they are.
set(MOSSEL_SIGN "" CACHE STRING
    "certificate.pem:key.pem (PEM) to sign setup.exe and its uninstaller with; empty: unsigned")
set(MOSSEL_SIGN_FLAGS "" CACHE STRING
    "More arguments for osslsigncode sign, e.g. -ts <time-stamp server> or -readpass <file>")

if(MOSSEL_SIGN)
  if(NOT MOSSEL_SIGN MATCHES "^(.+):([^:]+)$")
    message(FATAL_ERROR "MOSSEL_SIGN must be certificate:key, not '${MOSSEL_SIGN}'")
  endif()
  get_filename_component(MOSSEL_SIGN_CERT "${CMAKE_MATCH_1}" ABSOLUTE)
  get_filename_component(MOSSEL_SIGN_KEY "${CMAKE_MATCH_2}" ABSOLUTE)
  foreach(file ${MOSSEL_SIGN_CERT} ${MOSSEL_SIGN_KEY})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "MOSSEL_SIGN: ${file} does not exist")
    endif()
  endforeach()
  find_program(OSSLSIGNCODE osslsigncode REQUIRED)
  separate_arguments(MOSSEL_SIGN_EXTRA UNIX_COMMAND "${MOSSEL_SIGN_FLAGS}")
  message(STATUS "Signing setup.exe and the uninstaller with ${MOSSEL_SIGN_CERT}")
endif()

# mossel_sign(target description): signs the target's file after its other post-build steps.
function(mossel_sign target description)
  if(NOT MOSSEL_SIGN)
    return()
  endif()
  set(file $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${OSSLSIGNCODE} sign -certs ${MOSSEL_SIGN_CERT} -key ${MOSSEL_SIGN_KEY}
            -n ${description} -h sha256 ${MOSSEL_SIGN_EXTRA} -in ${file} -out ${file}.signed
            > /dev/null
    COMMAND ${CMAKE_COMMAND} -E rename ${file}.signed ${file}
    COMMAND ${CMAKE_COMMAND} -E echo "signed ${file}"
    VERBATIM)
  # A new certificate or key signs again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${MOSSEL_SIGN_CERT} ${MOSSEL_SIGN_KEY})
endfunction()
