// The mutation fuzzing of the import readers: a target is one function that takes one input
// (the bytes of a file) and imports it, under the usual libFuzzer name so that the same target
// could also be linked with a coverage-guided fuzzer. Our own driver (FuzzDriver.cpp) feeds it the
// seed files of the reader's seed folder and then mutants of them made by a seeded generator, for
// a bounded number of inputs or seconds; with the sanitizer build any memory error or undefined
// behaviour stops the run, and FuzzFail stops it on a broken promise of the reader (a value
// stored that must never be, totals that do not match what was stored). The input that stopped
// the run is written beside it so that it can be replayed (see README, "Tests").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Imports one input. Returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Stops the run on the current input with a message (the input is saved as on a crash).
[[noreturn]] void FuzzFail(const std::string& message);
