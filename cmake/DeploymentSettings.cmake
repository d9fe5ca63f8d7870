# Values that belong to the deployment. They are compiled into TolvaConfig.h.
set(OWN_BANK_CLEARING_CODE "000000000000" CACHE STRING
    "The issuing bank's own 12-digit interbank clearing code")
if(NOT OWN_BANK_CLEARING_CODE MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "OWN_BANK_CLEARING_CODE must be 12 decimal digits")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/TolvaConfig.h.in
               ${CMAKE_BINARY_DIR}/generated/TolvaConfig.h @ONLY)
add_library(tolva_config INTERFACE)
target_include_directories(tolva_config INTERFACE ${CMAKE_BINARY_DIR}/generated)
