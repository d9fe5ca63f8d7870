// libFuzzer target: .xls files (BIFF8 in an OLE2 compound file).
#include "FuzzRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzRead(data, size);
    return 0;
}
