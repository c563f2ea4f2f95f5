// A library for the leak checks: from the moment it is loaded it holds a block in its
// own data, as a GL driver holds what it has learnt of the processor, and LoseABlock
// allocates one that nothing refers to afterwards.
#include <cstdlib>

extern "C" {

__attribute__((visibility("default"))) void* heldBlock = nullptr;

__attribute__((constructor)) static void HoldABlock()
{
    heldBlock = std::malloc(128);
}

__attribute__((visibility("default"), noinline)) void LoseABlock()
{
    void* block = std::malloc(64);
    asm volatile("" : : "r"(block) : "memory");
}

} // extern "C"
