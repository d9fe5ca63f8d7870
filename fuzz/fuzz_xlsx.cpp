// libFuzzer target: .xlsx files (a zip package of XML parts).
#include "FuzzRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzRead(data, size);
    return 0;
}
