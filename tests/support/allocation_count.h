// Counting every allocation of a test program: link allocation_count.cpp into it, and the
// program's operator new counts what it hands out.
#pragma once

// How many times operator new has allocated since the program began.
long AllocationCount();
