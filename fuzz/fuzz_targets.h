// One input of each fuzz target. Each aborts when a rule that must hold for
// any input is broken; the sanitizers catch the rest. The libFuzzer builds
// call them for generated inputs, the regression test for saved ones.
#pragma once

#include <cstddef>
#include <cstdint>

// Puts `data` where the player's store file lives and opens the store on it.
void fuzz_prefs_file(const uint8_t* data, size_t size);

// Reads `data` as a script and plays it against the demo scene, with a
// bounded number of frames.
void fuzz_script(const uint8_t* data, size_t size);

// Reads `data` as a pasted progress code: a whole game or a refusal, and a
// game that reads comes back the same through its own code.
void fuzz_progress_code(const uint8_t* data, size_t size);
