#include "platform/compiled_code.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The module's run function goes into this program's own table of
// functions, in one slot kept for it, so that the engine calls it as it
// calls any function through a pointer (no trip through JavaScript). A
// failure to compile (an old browser, a page that forbids compiling code)
// or a table that cannot grow is an answer, not an error: the engine runs
// the program with its own run loop, slower; the console says so once.
// NOLINTBEGIN: the body is JavaScript
EM_JS(int, mk52_compiled_code_load,
      (const uint8_t* bytes, uint32_t size, const uint32_t* imports, uint32_t count), {
          try {
              const module = new WebAssembly.Module(HEAPU8.slice(bytes, bytes + size));
              const env = {memory : wasmMemory};
              for (let i = 0; i < count; i++)
                  env['f' + i] = wasmTable.get(HEAPU32[(imports >> 2) + i]);
              const instance = new WebAssembly.Instance(module, {env : env});
              let slot = Module['mk52CompiledSlot'];
              if (!slot) {
                  slot = wasmTable.length;
                  wasmTable.grow(1);
                  Module['mk52CompiledSlot'] = slot;
              }
              wasmTable.set(slot, instance.exports['run']);
              return slot;
          } catch (e) {
              if (!Module['mk52CompiledRefused']) {
                  Module['mk52CompiledRefused'] = true;
                  console.warn('mk52: programs run without compiling them: ' + e);
              }
              return 0;
          }
      });
// NOLINTEND

namespace mk52 {

CompiledFunction compiled_code_load(const uint8_t* bytes, uint32_t size, const uint32_t* imports,
                                    uint32_t count) {
    const int slot = mk52_compiled_code_load(bytes, size, imports, count);
    // A table slot is what a function pointer is in this build.
    return slot == 0 ? nullptr : reinterpret_cast<CompiledFunction>(static_cast<uintptr_t>(slot));
}

} // namespace mk52

#else

namespace mk52 {

CompiledFunction compiled_code_load(const uint8_t*, uint32_t, const uint32_t*, uint32_t) {
    return nullptr;
}

} // namespace mk52

#endif
