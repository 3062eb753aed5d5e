// Code made while the program runs: a WebAssembly module the engine writes
// for a stored program, compiled and called by the browser's own engine.
// Only the page has one; elsewhere loading always fails, and the engine
// runs its programs with its own run loop.
#pragma once

#include <cstdint>

namespace mk52 {

// The loaded module's run function, called with two addresses.
using CompiledFunction = int32_t (*)(void* state, void* io);

// Compiles and instantiates the module (size bytes at bytes) with this
// program's memory and the functions at the table indices imports (count
// of them) as its "env" imports "f0", "f1" and so on. It replaces the module loaded before. Its run
// function, or null when it cannot be loaded (no WebAssembly here, or the browser refused it).
CompiledFunction compiled_code_load(const uint8_t* bytes, uint32_t size, const uint32_t* imports,
                                    uint32_t count);

} // namespace mk52
