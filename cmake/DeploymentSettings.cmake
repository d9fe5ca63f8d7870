# Values that belong to the deployment. They are compiled into TolvaConfig.h.
set(OWN_BANK_CLEARING_CODE "000000000000" CACHE STRING
    "The issuing bank's own 12-digit interbank clearing code")
include(${CMAKE_CURRENT_LIST_DIR}/ClearingCode.cmake)

# The three values of the earlier password scrambler (16-bit start key, multiplier and addend of
# its key update), decimal or 0x-prefixed hexadecimal. Give all three or none: without them,
# stored passwords in the old letter form are compared as plain text only.
set(LegacyScrambleKey "" CACHE STRING "Start key of the earlier password scrambler (0-65535)")
set(LegacyScrambleMultiplier "" CACHE STRING
    "Multiplier of the earlier password scrambler's key update (0-65535)")
set(LegacyScrambleAddend "" CACHE STRING
    "Addend of the earlier password scrambler's key update (0-65535)")
set(TOLVA_LEGACY_SCRAMBLE_PRESENT false)
set(TOLVA_LEGACY_SCRAMBLE_KEY 0)
set(TOLVA_LEGACY_SCRAMBLE_MULTIPLIER 0)
set(TOLVA_LEGACY_SCRAMBLE_ADDEND 0)
if(NOT LegacyScrambleKey STREQUAL "" OR NOT LegacyScrambleMultiplier STREQUAL ""
   OR NOT LegacyScrambleAddend STREQUAL "")
  foreach(setting Key Multiplier Addend)
    set(value "${LegacyScramble${setting}}")
    if(NOT value MATCHES "^([0-9]+|0[xX][0-9a-fA-F]+)$")
      message(FATAL_ERROR
        "LegacyScramble${setting} must be a number from 0 to 65535 (all three settings or none)")
    endif()
    math(EXPR number "${value}")
    if(number GREATER 65535)
      message(FATAL_ERROR "LegacyScramble${setting} must be a number from 0 to 65535")
    endif()
    string(TOUPPER "${setting}" upper)
    set(TOLVA_LEGACY_SCRAMBLE_${upper} ${number})
  endforeach()
  set(TOLVA_LEGACY_SCRAMBLE_PRESENT true)
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/TolvaConfig.h.in
               ${CMAKE_BINARY_DIR}/generated/TolvaConfig.h @ONLY)
add_library(tolva_config INTERFACE)
target_include_directories(tolva_config INTERFACE ${CMAKE_BINARY_DIR}/generated)
