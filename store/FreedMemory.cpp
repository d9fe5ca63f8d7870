#include "FreedMemory.h"

#include <malloc.h>

void ReturnFreedMemory() {
    // Also the free pages inside the heap, not only at its top: the rows of a large import lie
    // all over it, below what the program keeps afterwards.
    malloc_trim(0);
}
