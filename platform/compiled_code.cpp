#include "platform/compiled_code.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The module's run function goes into this program's own table of
// functions, in one slot kept for it, so that the engine calls it as it
// calls any function through a pointer (no trip through JavaScript). A
// failure to compile (an old browser, a page that forbids compiling code)
// or a table that cannot grow is an answer, not an error.
// NOLINTBEGIN: the body is JavaScript
EM_JS(int, mk52_compiled_code_load, (const uint8_t* bytes, uint32_t size, uint32_t step), {
    try {
        const module = new WebAssembly.Module(HEAPU8.slice(bytes, bytes + size));
        const instance = new WebAssembly.Instance(
            module, {env : {memory : wasmMemory, step : wasmTable.get(step)}});
        let slot = Module['mk52CompiledSlot'];
        if (!slot) {
            slot = wasmTable.length;
            wasmTable.grow(1);
            Module['mk52CompiledSlot'] = slot;
        }
        wasmTable.set(slot, instance.exports['run']);
        return slot;
    } catch (e) {
        return 0;
    }
});
// NOLINTEND

namespace mk52 {

CompiledFunction compiled_code_load(const uint8_t* bytes, uint32_t size, uint32_t step_function) {
    const int slot = mk52_compiled_code_load(bytes, size, step_function);
    // A table slot is what a function pointer is in this build.
    return slot == 0 ? nullptr : reinterpret_cast<CompiledFunction>(static_cast<uintptr_t>(slot));
}

} // namespace mk52

#else

namespace mk52 {

CompiledFunction compiled_code_load(const uint8_t*, uint32_t, uint32_t) {
    return nullptr;
}

} // namespace mk52

#endif
