#pragma once

#include <cstddef>
#include <cstdint>

// Each fuzz target defines this; libFuzzer calls it with generated inputs, replay_main.cpp with
// the files of a corpus. It returns 0 and aborts on a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
