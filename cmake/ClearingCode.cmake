# Checks the deployment setting OWN_BANK_CLEARING_CODE: 12 decimal digits, the last of them the
# ISO 7064 MOD 11,10 check digit of the first eleven (as the program checks bank numbers). A
# wrong code stops; the placeholder 000000000000 is let through with a warning, for development
# and test builds (scripts/package refuses it unless asked for a test package).
# Included by DeploymentSettings.cmake; also runs alone:
#   cmake -DOWN_BANK_CLEARING_CODE=102100099996 -P cmake/ClearingCode.cmake
if(NOT OWN_BANK_CLEARING_CODE MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "OWN_BANK_CLEARING_CODE must be 12 decimal digits")
endif()
# Its last digit is the ISO 7064 MOD 11,10 check digit of the first eleven (as the program checks
# bank numbers). The placeholder 000000000000 is let through for development and test builds;
# scripts/package refuses it unless asked for a test package.
if(OWN_BANK_CLEARING_CODE STREQUAL "000000000000")
  message(WARNING "OWN_BANK_CLEARING_CODE is the placeholder 000000000000: in-bank transfers "
    "will name no real bank. Give the issuing bank's own clearing code for a package: "
    "-DOWN_BANK_CLEARING_CODE=<12 digits>")
else()
  set(product 10)
  foreach(position RANGE 0 10)
    string(SUBSTRING "${OWN_BANK_CLEARING_CODE}" ${position} 1 digit)
    math(EXPR sum "(${product} + ${digit}) % 10")
    if(sum EQUAL 0)
      set(sum 10)
    endif()
    math(EXPR product "(2 * ${sum}) % 11")
  endforeach()
  math(EXPR check "(11 - ${product}) % 10")
  string(SUBSTRING "${OWN_BANK_CLEARING_CODE}" 11 1 last)
  if(NOT last EQUAL check)
    message(FATAL_ERROR "OWN_BANK_CLEARING_CODE ${OWN_BANK_CLEARING_CODE} has a wrong check "
      "digit: after these first eleven digits it is ${check}")
  endif()
endif()

