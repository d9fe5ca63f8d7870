// Giving back what large work freed. The C library keeps the memory a process frees for its next
// allocations, and gives back only what lies at the top of its heap: after an import of 65,000
// rows, an upload file or a delete of a whole list, the program would stay at its largest size
// for the rest of the day although it holds little. The work that takes much memory (the
// imports, the upload file and export writer, the steps that replace or delete a whole table)
// hands it back when it ends, for the forms and bankdb alike.
#pragma once

// Gives the free memory of the process back to the system (its free pages, wherever they lie).
// Takes a few milliseconds; meant for the end of large work, not for every small step.
void ReturnFreedMemory();

// Gives the freed memory back when it goes. Declared first in a function that does large work,
// it goes last, after the work's own memory, whatever way the function ends.
class FreedMemoryReturn {
public:
    FreedMemoryReturn() = default;
    ~FreedMemoryReturn() { ReturnFreedMemory(); }
    FreedMemoryReturn(const FreedMemoryReturn &) = delete;
    FreedMemoryReturn &operator=(const FreedMemoryReturn &) = delete;
};
