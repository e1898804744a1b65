// SPDX-License-Identifier: GPL-3.0-or-later
// A program with one planted fault, built like talvorex in the sanitizer build: the end-to-end
// harness must fail a test on each kind of report it makes in a terminal.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

int main(int argc, char** argv) {
    const char* fault = argc > 1 ? argv[1] : "none";
    volatile int index = 8;
    if (std::strcmp(fault, "heap-overflow") == 0) {
        char* volatile block = new char[8];
        block[index] = 1;  // one past the end
        std::printf("%d\n", block[index]);
        delete[] block;
    } else if (std::strcmp(fault, "leak") == 0) {
        void* volatile block = std::malloc(64);
        std::printf("%p\n", static_cast<void*>(block));  // the only pointer to the block is gone then
    } else if (std::strcmp(fault, "signed-overflow") == 0) {
        volatile int big = std::numeric_limits<int>::max();
        volatile int sum = big + index;
        std::printf("%d\n", sum);
    }
    std::puts("probe done");
    return 0;
}
