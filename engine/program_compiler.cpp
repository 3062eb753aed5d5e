/*
 * Turns a calculator program into the bytes of a WebAssembly module whose one exported function,
 * run, carries out the program's steps on a CalcState in shared memory. compile_program() needs
 * the address set that compiled_addresses() finds by following the program from its roots, and the
 * field offsets that compiled_layout() measures. The generated code keeps the stack, X1, the entry
 * position, the return depth and pc in locals; they are loaded at the start and written back at
 * the exit and before every call of the step function, while registers and return entries are
 * written to the state at once. Every included address has a block, reached by a direct branch
 * forwards or through a jump table on pc. A fast form that meets a case it can't do passes the
 * whole step to the general step, so it must do this before it changes anything.
 */
#include "engine/program_compiler.h"

#include "engine/angles.h"
#include "engine/calc_step.h"
#include "engine/decoded_program.h"
#include "engine/digit_logic.h"
#include "engine/instruction_table.h"
#include "engine/powers_of_ten.h"
#include "engine/wasm_writer.h"

#include <cstdint>
#include <initializer_list>
#include <limits>

namespace mk52 {

namespace {

using namespace wasm;

// The function's locals: its two arguments, then the stack, X1 and a
// scratch value, the entry position, return depth, pc, the result and a
// scratch integer, and the steps left.
enum Local : uint32_t {
    // The values are the wasm local numbers, so the order must match the groups that body()
    // declares: L_X to L_V are doubles, L_ENTRY to L_I are 32-bit integers and L_LEFT is the
    // 64-bit one. L_X to L_X1 must also stay adjacent, since load_stack() and store_stack() reach
    // them as L_X + i.
    L_STATE,
    L_IO,
    L_X,
    L_Y,
    L_Z,
    L_T,
    L_X1,
    L_V,
    L_ENTRY,
    L_DEPTH,
    L_PC,
    L_CODE,
    L_I,
    L_LEFT,
};

// Labels besides the addresses' own (an address's label is the address).
constexpr int EXIT = -1;
// Negative numbers keep these labels apart from the address labels, which start at 0. DISPATCH
// names a loop, so a branch to it goes back to the top; EXIT and GENERAL name blocks, so a branch
// to them goes forward to their end.
constexpr int DISPATCH = -2;
constexpr int SELF = -3;
constexpr int COUNTED = -4;
constexpr int REPEAT = -5;
constexpr int GENERAL = -6;

constexpr double INFINITY_VALUE = std::numeric_limits<double>::infinity();

// The run function follows the imported ones.
constexpr uint32_t RUN_FUNCTION = IMPORT_COUNT;

// Function types: the step function, the run function, (f64, f64, i32) ->
// f64, f64 -> f64 and (f64, f64) -> f64.
enum Type : uint32_t { TYPE_STEP, TYPE_RUN, TYPE_VALUE_MODE, TYPE_UNARY, TYPE_BINARY };

// The type follows from the import's place in the list: every import from IMPORT_TANGENT on takes
// two doubles and an integer. A new import put in the wrong place gets the wrong signature, and
// the module then fails validation at its call.
constexpr Type import_type(uint32_t k) {
    if (k == IMPORT_STEP) return TYPE_STEP;
    if (k == IMPORT_POW) return TYPE_BINARY;
    if (k >= IMPORT_TANGENT) return TYPE_VALUE_MODE;
    return TYPE_UNARY;
}

// Wasm states alignment as a power of two: 3 means 8 bytes, 1 means 2 bytes.
constexpr uint32_t ALIGN_8 = 3;
constexpr uint32_t ALIGN_2 = 1;

// Emits one module for one program. The methods below body() don't compute anything themselves:
// they append instructions to c_, so their order is the order in which the generated code runs.
// The program and the included array are only pointed to and must outlive the object.
class Compiler {
  public:
    Compiler(const uint8_t* program, uint32_t limit, const bool* included, const CompiledLayout& at)
        : program_(program), included_(included), at_(at),
          n_(limit < static_cast<uint32_t>(PROGRAM_SIZE) ? limit : PROGRAM_SIZE) {}

    // body() runs first because the code section needs its finished bytes and length. It appends
    // to c_, so module() can be called only once on an object. Wasm demands the sections in
    // ascending order of their ids, here 1, 2, 3, 7 and 10.
    std::vector<uint8_t> module() {
        body();
        Writer m;
        const uint8_t magic[] = {0x00, 0x61, 0x73, 0x6D, 0x01, 0x00, 0x00, 0x00};
        for (uint8_t b : magic)
            m.byte(b);
        Writer types;
        types.u32(5);
        const auto type = [&](std::initializer_list<uint8_t> params, uint8_t result) {
            types.byte(0x60);
            types.u32(static_cast<uint32_t>(params.size()));
            for (uint8_t p : params)
                types.byte(p);
            types.u32(1);
            types.byte(result);
        };
        // A type is referred to by its position, so these five calls must stay in the order of the
        // enum Type, and the count written above must grow with them.
        type({TYPE_I32}, TYPE_I32);                     // TYPE_STEP
        type({TYPE_I32, TYPE_I32}, TYPE_I32);           // TYPE_RUN
        type({TYPE_F64, TYPE_F64, TYPE_I32}, TYPE_F64); // TYPE_VALUE_MODE
        type({TYPE_F64}, TYPE_F64);                     // TYPE_UNARY
        type({TYPE_F64, TYPE_F64}, TYPE_F64);           // TYPE_BINARY
        section(m, 1, types);
        Writer imports;
        // One more than the functions, for the memory. The memory takes no function index, so run
        // still comes directly after the imported functions.
        imports.u32(IMPORT_COUNT + 1);
        for (uint32_t k = 0; k < IMPORT_COUNT; ++k) {
            // The host has to supply the functions under the names f0, f1 and so on: k = 7 gives
            // "f7" and k = 12 gives "f12". The zeros in the array end the string in both cases.
            char name[4] = {'f', 0, 0, 0};
            if (k < 10) {
                name[1] = static_cast<char>('0' + k);
            } else {
                name[1] = static_cast<char>('0' + k / 10);
                name[2] = static_cast<char>('0' + k % 10);
            }
            imports.name("env");
            imports.name(name);
            imports.byte(0x00); // a function
            imports.u32(import_type(k));
        }
        imports.name("env");
        imports.name("memory");
        imports.byte(0x02); // a memory of at least one page
        // Flag 0 gives a minimum without a maximum, so a host memory of any size from one page up
        // can be linked.
        imports.byte(0x00);
        imports.u32(1);
        section(m, 2, imports);
        Writer functions;
        functions.u32(1);
        functions.u32(TYPE_RUN);
        section(m, 3, functions);
        Writer exports;
        exports.u32(1);
        exports.name("run");
        exports.byte(0x00);
        exports.u32(RUN_FUNCTION);
        section(m, 7, exports);
        Writer bodies;
        bodies.u32(1);
        // The body is written with its length in front, as the code section requires; c_ already
        // holds the local declarations and the final END.
        bodies.sized(c_);
        section(m, 10, bodies);
        return m.bytes;
    }

  private:
    static void section(Writer& m, uint8_t id, const Writer& content) {
        m.byte(id);
        m.sized(content);
    }

    // Builds a loop around nested blocks. A branch to the block of address a lands right after
    // that block's end, which is where the code of a begins. The code of the addresses therefore
    // lies in ascending order and can run from one into the next.
    void body() {
        // Locals beyond the arguments: six doubles, five integers, one i64.
        c_.u32(3);
        c_.u32(6);
        c_.byte(TYPE_F64);
        c_.u32(5);
        c_.byte(TYPE_I32);
        c_.u32(1);
        c_.byte(TYPE_I64);
        load_stack();
        c_.get(L_STATE);
        c_.mem(I32_LOAD16_U, ALIGN_2, at_.pc);
        c_.set(L_PC);
        c_.get(L_IO);
        // The second argument points to a 64-bit count of the steps allowed. It is held in a local
        // during the run, and what is left goes back to the same place at the exit.
        c_.mem(I64_LOAD, ALIGN_8, 0);
        c_.set(L_LEFT);

        c_.open(LOOP, DISPATCH);
        c_.open(BLOCK, EXIT);
        c_.open(BLOCK, GENERAL);
        // Opened from the highest address down, so that the lowest is innermost and closes first.
        // With addresses 0, 1 and 2, the blocks close as 0, 1, 2, and while the code of 0 is
        // written, 1 and 2 are still open as targets.
        for (uint32_t a = n_; a-- > 0;)
            if (included_[a]) c_.open(BLOCK, static_cast<int>(a));
        // Any address without a block is the caller's.
        c_.i32(COMPILED_HANDOFF);
        // Set before the jump table, because a pc without a block goes directly to EXIT, where
        // this result is returned. Every other way to EXIT sets the code again.
        c_.set(L_CODE);
        c_.get(L_PC);
        std::vector<int> targets;
        for (uint32_t a = 0; a < n_; ++a)
            targets.push_back(included_[a] ? static_cast<int>(a) : EXIT);
        // The table has n_ entries indexed by pc; a pc of n_ or more takes the default, EXIT.
        c_.br_table(targets, EXIT);
        for (uint32_t a = 0; a < n_; ++a) {
            if (!included_[a]) continue;
            c_.close(); // the block of a: its code follows
            address(a);
            // Joins the code of a to its successor when it runs off its end. After a code that has
            // already branched away, this is unreachable and does no harm.
            go(a, a + 1);
        }
        c_.close(); // GENERAL: every code's general step, at pc
        general_step();
        c_.close(); // EXIT
        store_stack();
        c_.get(L_STATE);
        c_.get(L_PC);
        c_.mem(I32_STORE16, ALIGN_2, at_.pc);
        c_.get(L_IO);
        c_.get(L_LEFT);
        c_.mem(I64_STORE, ALIGN_8, 0);
        c_.get(L_CODE);
        c_.op(RETURN);
        c_.close(); // DISPATCH
        // The function must end with an integer on the stack and the loop gives none. Control
        // can't arrive here after the RETURN, and UNREACHABLE lets the validator accept the end
        // without a value.
        c_.op(UNREACHABLE);
        c_.op(END);
    }

    // The stack and the run's fields between the state and the locals.
    void load_stack() {
        const uint32_t fields[] = {at_.x, at_.y, at_.z, at_.t, at_.x1};
        for (uint32_t i = 0; i < 5; ++i) {
            c_.get(L_STATE);
            c_.mem(F64_LOAD, ALIGN_8, fields[i]);
            c_.set(L_X + i);
        }
        // Loaded with the sign kept, so that signed tests such as entry <= 0 work. A negative
        // depth becomes a huge number in the unsigned comparisons with RETURN_STACK_DEPTH and so
        // goes to the general step.
        c_.get(L_STATE);
        c_.mem(I32_LOAD16_S, ALIGN_2, at_.entry_pos);
        c_.set(L_ENTRY);
        c_.get(L_STATE);
        c_.mem(I32_LOAD16_S, ALIGN_2, at_.ret_depth);
        c_.set(L_DEPTH);
    }

    // The counterpart of load_stack(): a field added to one must be added to the other, or the
    // step function and the caller see an old value. pc isn't included and is stored separately at
    // both places of use.
    void store_stack() {
        const uint32_t fields[] = {at_.x, at_.y, at_.z, at_.t, at_.x1};
        for (uint32_t i = 0; i < 5; ++i) {
            // A wasm store takes the address first and the value second, which is why the state
            // pointer is pushed before the value throughout.
            c_.get(L_STATE);
            c_.get(L_X + i);
            c_.mem(F64_STORE, ALIGN_8, fields[i]);
        }
        c_.get(L_STATE);
        c_.get(L_ENTRY);
        c_.mem(I32_STORE16, ALIGN_2, at_.entry_pos);
        c_.get(L_STATE);
        c_.get(L_DEPTH);
        c_.mem(I32_STORE16, ALIGN_2, at_.ret_depth);
    }

    // Leaves the function with code, pc at address.
    void leave(uint32_t address, int32_t code) {
        c_.i32(static_cast<int32_t>(address));
        c_.set(L_PC);
        leave_code(code);
    }

    void leave_code(int32_t code) {
        c_.i32(code);
        c_.set(L_CODE);
        c_.br(EXIT);
    }

    // The step at a is the caller's, nothing of it done.
    void hand_off(uint32_t a) { leave(a, COMPILED_HANDOFF); }

    bool compiled(uint32_t address) const { return address < n_ && included_[address]; }

    // On at address t from the end of the code at a, where the block of
    // a + 1 follows when a + 1 is compiled.
    void go(uint32_t a, uint32_t t) {
        // Emits nothing when the next code follows directly, so go() may be used only where the
        // end of the code at a is then reached. In the middle of a code, jump() is needed.
        if (t == a + 1 && compiled(t)) return;
        jump(a, t);
    }

    // On at address t from anywhere in the code at a.
    void jump(uint32_t a, uint32_t t) {
        // pc is set even for a direct branch, where the target's own code doesn't read it;
        // DISPATCH and EXIT do need it.
        c_.i32(static_cast<int32_t>(t));
        c_.set(L_PC);
        // Only the blocks of higher addresses are still open here. From 10, a jump to 25 is a
        // direct branch, while one to 4, or to 10 itself, has to go round through the jump table.
        if (t > a && compiled(t)) {
            c_.br(static_cast<int>(t));
        } else if (compiled(t)) {
            c_.br(DISPATCH);
        } else {
            leave_code(COMPILED_HANDOFF);
        }
    }

    // On at the address in pc.
    void go_pc() { c_.br(DISPATCH); }

    // Before every step: out of the budget, the run stops at a.
    void budget(uint32_t a) {
        // Tested before the step starts, so a run that stops here has done nothing of the step at
        // a, and a later run with a new budget can begin with it.
        c_.get(L_LEFT);
        c_.op(I64_EQZ);
        c_.open(IF, NO_LABEL);
        leave(a, COMPILED_OUT_OF_STEPS);
        c_.close();
    }

    // The step is taken: one off the budget.
    void count() {
        c_.get(L_LEFT);
        c_.i64(1);
        c_.op(I64_SUB);
        c_.set(L_LEFT);
    }

    // The step function takes the general step at pc; the run goes on
    // where it leaves pc, or ends with its result.
    void general_step() {
        // The step function works on the state in memory, so the locals have to be written out
        // before the call and read again after it. Registers need neither, because the generated
        // code never keeps them in locals.
        store_stack();
        c_.get(L_STATE);
        c_.get(L_PC);
        c_.mem(I32_STORE16, ALIGN_2, at_.pc);
        c_.get(L_STATE);
        c_.call(IMPORT_STEP);
        c_.set(L_I);
        load_stack();
        // The step decides where the run goes on, so pc comes from the state and not from a + 1.
        c_.get(L_STATE);
        c_.mem(I32_LOAD16_U, ALIGN_2, at_.pc);
        c_.set(L_PC);
        c_.get(L_I);
        c_.i32(STEP_OK);
        c_.op(I32_NE);
        c_.open(IF, NO_LABEL);
        c_.get(L_I);
        c_.set(L_CODE);
        c_.br(EXIT);
        c_.close();
        go_pc();
    }

    // The code at a in full by the general step (the step already counted):
    // for the unusual case of a fast form, and codes without one. One shared
    // block for all of them keeps the function small.
    void general(uint32_t a) {
        // Branches away for good, and the general step starts again from the stored locals. Any
        // change the fast form had already made to a stack local or a register would be applied in
        // addition to the step's own work; only V and the scratch integer may be used before this.
        // The step must already be counted, as the shared block doesn't do it.
        c_.i32(static_cast<int32_t>(a));
        c_.set(L_PC);
        c_.br(GENERAL);
    }

    void done() {
        c_.i32(ENTRY_DONE);
        c_.set(L_ENTRY);
    }

    void move(Local to, Local from) {
        c_.get(from);
        c_.set(to);
    }

    // Copies from the top down, so that no value is overwritten before it has moved. T is lost and
    // X stays, so after a lift X and Y are equal until the caller sets X.
    void lift() {
        move(L_T, L_Z);
        move(L_Z, L_Y);
        move(L_Y, L_X);
    }

    // Leaves X alone, and T keeps its value: Y, Z, T = 6, 7, 8 become 7, 8, 8.
    void drop() {
        move(L_Y, L_Z);
        move(L_Z, L_T);
    }

    void reg_load(uint32_t r) {
        c_.get(L_STATE);
        c_.mem(F64_LOAD, ALIGN_8, at_.regs + 8 * r);
    }

    // R[r] <- the local from.
    void reg_store(uint32_t r, Local from) {
        c_.get(L_STATE);
        c_.get(from);
        c_.mem(F64_STORE, ALIGN_8, at_.regs + 8 * r);
    }

    // The address of R[the integer part of the local v], for a load or a
    // store with the registers' offset.
    void reg_index_address() {
        // Truncates V, multiplies it by 8, the size of a register, and adds the state pointer.
        // index_down() must have limited V to 0 .. 15 before, since the conversion traps on values
        // out of its range and the access has no other check.
        c_.get(L_V);
        c_.op(I32_TRUNC_F64_S);
        c_.i32(3);
        c_.op(I32_SHL);
        c_.get(L_STATE);
        c_.op(I32_ADD);
    }

    // X <- the value on the stack, after done (a unary result).
    void unary() {
        c_.set(L_V);
        done();
        move(L_X, L_V);
    }

    // The same with X1 <- X.
    void unary_x1() {
        // The result waits in V because the old X has to reach X1 before it is overwritten.
        c_.set(L_V);
        done();
        move(L_X1, L_X);
        move(L_X, L_V);
    }

    // X <- the value on the stack, X1 <- X, the stack dropped.
    void binary() {
        // With X, Y, Z, T = 2, 6, 7, 8, a division leaves X = 3, X1 = 2, Y = 7, Z = 8 and T = 8.
        c_.set(L_V);
        done();
        move(L_X1, L_X);
        move(L_X, L_V);
        drop();
    }

    void f64_op(Local a, Local b, Op o) {
        c_.get(a);
        c_.get(b);
        c_.op(o);
    }

    // if (local op constant) ... : opens the if.
    void if_x(Op compare, double constant) {
        c_.get(L_X);
        c_.f64(constant);
        c_.op(compare);
        c_.open(IF, NO_LABEL);
    }

    // The general step takes the code at a when X compares so with the
    // constant (the fast form's unusual case).
    void general_if_x(uint32_t a, Op compare, double constant) {
        // Must come before done() and every other change. A NaN in X fails each comparison used
        // here and stays with the fast form.
        if_x(compare, constant);
        general(a);
        c_.close();
    }

    void address(uint32_t a) {
        const DecodedOp o = decode_op(program_, static_cast<int>(a), n_);
        // This kind tests the budget inside its own loop, once for every repetition that starts
        // there, so the common test below must not precede it.
        if (o.kind == OP_LOOP_SELF) {
            loop_self(a, o);
            return;
        }
        budget(a);
        code(a, o);
    }

    void digit(uint32_t a, const DecodedOp& o) {
        const double d = o.arg;
        // A finished entry is tested for first, because the range tests that follow would misread
        // ENTRY_DONE as a position. The position is 0 or less in the integer part, and from 1 on
        // it is the decimal place of the next digit. The keys 1 2 . 5 give X = 1, then 12, then
        // the point sets position 1, then 12 + 5 / 10 = 12.5 with position 2.
        c_.get(L_ENTRY);
        c_.i32(ENTRY_DONE);
        c_.op(I32_EQ);
        c_.open(IF, NO_LABEL);
        lift();
        c_.f64(d); // 0 * 10 + the digit
        c_.set(L_X);
        c_.i32(0);
        c_.set(L_ENTRY);
        c_.otherwise();
        c_.get(L_ENTRY);
        c_.i32(0);
        c_.op(I32_LE_S);
        c_.open(IF, NO_LABEL);
        c_.i32(0);
        c_.set(L_ENTRY);
        c_.get(L_X);
        c_.f64(10.0);
        c_.op(F64_MUL);
        c_.f64(d);
        c_.op(F64_ADD);
        c_.set(L_X);
        c_.otherwise();
        c_.get(L_ENTRY);
        c_.i32(EXACT_POWERS_OF_TEN);
        c_.op(I32_LT_S);
        c_.open(IF, NO_LABEL);
        // The power is read from the table at run time, at position times 8, because the position
        // isn't known when the code is made. The test above keeps the index inside the exact
        // powers.
        c_.get(L_X);
        c_.f64(d);
        c_.get(L_ENTRY);
        c_.i32(3);
        c_.op(I32_SHL);
        c_.mem(F64_LOAD, ALIGN_8, at_.powers_of_ten);
        c_.op(F64_DIV);
        c_.op(F64_ADD);
        c_.set(L_X);
        c_.get(L_ENTRY);
        c_.i32(1);
        c_.op(I32_ADD);
        c_.set(L_ENTRY);
        c_.otherwise();
        general(a);
        c_.close();
        c_.close();
        c_.close();
    }

    void point() {
        c_.get(L_ENTRY);
        c_.i32(ENTRY_DONE);
        c_.op(I32_EQ);
        c_.open(IF, NO_LABEL);
        lift();
        c_.f64(0.0);
        c_.set(L_X);
        c_.i32(1);
        c_.set(L_ENTRY);
        c_.otherwise();
        // The position becomes 1 only when it isn't already in the fraction. A second point after
        // 12.5 thus changes nothing, and the next digit still goes to the place it would have had.
        c_.get(L_ENTRY);
        c_.i32(0);
        c_.op(I32_LE_S);
        c_.get(L_ENTRY);
        c_.i32(ENTRY_DONE);
        c_.op(I32_GT_S);
        c_.op(I32_OR);
        c_.open(IF, NO_LABEL);
        c_.i32(1);
        c_.set(L_ENTRY);
        c_.close();
        c_.close();
    }

    // v <- R[r] - 1; when it is no register number, the general step.
    void index_down(uint32_t a, uint32_t r) {
        reg_load(r);
        c_.f64(1.0);
        c_.op(F64_SUB);
        // The new value is kept in V for the caller to store. R = 5.5 gives 4.5, which addresses
        // register 4; R = 0.5 gives -0.5 and goes to the general step, as does a NaN, which fails
        // both comparisons.
        c_.tee(L_V);
        c_.f64(0.0);
        c_.op(F64_GE);
        c_.get(L_V);
        c_.f64(15.0);
        c_.op(F64_LE);
        c_.op(I32_AND);
        c_.op(I32_EQZ);
        c_.open(IF, NO_LABEL);
        general(a);
        c_.close();
    }

    // The address an indirect code goes to, from R[r], into the local i;
    // a value beyond 32 bits is the caller's (its own conversion).
    void indirect_target(uint32_t a, uint32_t r) {
        // The bounds keep the conversion from trapping, and a NaN fails them too. Use this before
        // count(), since a step handed off must leave the budget as it was. V keeps the full value
        // for change().
        reg_load(r);
        c_.tee(L_V);
        c_.f64(-2147483648.0);
        c_.op(F64_GT);
        c_.get(L_V);
        c_.f64(2147483648.0);
        c_.op(F64_LT);
        c_.op(I32_AND);
        c_.op(I32_EQZ);
        c_.open(IF, NO_LABEL);
        hand_off(a);
        c_.close();
        c_.get(L_V);
        c_.op(I32_TRUNC_F64_S);
        // Only the low 16 bits count: 123.7 goes to 123, and -1 becomes 65535.
        c_.i32(0xFFFF);
        c_.op(I32_AND);
        c_.set(L_I);
    }

    // R[r] changed as the code's kind says, after its target was taken.
    void change(uint32_t r, AddressChange how) {
        if (how == AddressChange::Keep) return;
        // Works from V, not from the register, so nothing between indirect_target() and here may
        // overwrite V. With R = 12.5 and Down, the jump goes to 12 and R becomes 11.5.
        c_.get(L_STATE);
        c_.get(L_V);
        c_.f64(1.0);
        c_.op(how == AddressChange::Down ? F64_SUB : F64_ADD);
        c_.mem(F64_STORE, ALIGN_8, at_.regs + 8 * r);
    }

    // Indirect jump: on at a + 1 when the condition (pushed by cond) holds.
    template <typename Cond>
    void indirect_jump(uint32_t a, const DecodedOp& o, AddressChange how, Cond cond) {
        // The hand-off test comes before the count, and the target is fixed before the register
        // changes. The condition looks only at X, which nothing here alters.
        indirect_target(a, o.reg);
        count();
        done();
        change(o.reg, how);
        cond();
        c_.open(IF, NO_LABEL);
        // May emit nothing, in which case control leaves the IF at its end and runs on into the
        // code of a + 1. The other arm always branches away.
        go(a, a + 1);
        c_.otherwise();
        c_.get(L_I);
        c_.set(L_PC);
        go_pc();
        c_.close();
    }

    void indirect_call(uint32_t a, const DecodedOp& o, AddressChange how) {
        c_.get(L_DEPTH);
        c_.i32(RETURN_STACK_DEPTH);
        c_.op(I32_GE_U);
        c_.open(IF, NO_LABEL);
        // Counted separately in this arm: the count can't be moved to the top, because
        // indirect_target() may still hand the step off uncounted.
        count();
        general(a);
        c_.close();
        indirect_target(a, o.reg);
        count();
        done();
        // The entry is one less than the address to return to, as OP_RETURN adds 1. An indirect
        // call is one byte long, so at 10 it pushes 10 and returns to 11; a direct call at 10
        // pushes 11 and returns to 12, past its address byte.
        push_return(a);
        change(o.reg, how);
        c_.get(L_I);
        c_.set(L_PC);
        go_pc();
    }

    // The return stack's entry at the depth <- entry; the depth one more.
    void push_return(uint32_t entry) {
        // The depth is the index of the first free entry, and an entry takes 2 bytes. The caller
        // must have checked that the depth is below RETURN_STACK_DEPTH.
        c_.get(L_DEPTH);
        c_.i32(1);
        c_.op(I32_SHL);
        c_.get(L_STATE);
        c_.op(I32_ADD);
        c_.i32(static_cast<int32_t>(entry));
        c_.mem(I32_STORE16, ALIGN_2, at_.ret_stack);
        c_.get(L_DEPTH);
        c_.i32(1);
        c_.op(I32_ADD);
        c_.set(L_DEPTH);
    }

    void branch(uint32_t a, const DecodedOp& o, Op compare) {
        count();
        done();
        // A condition that holds skips the address byte; one that fails takes the jump. With "X
        // not negative" at 20 and the address 5, X = 3 goes on at 22 and X = -1 at 5. A NaN passes
        // only the test for nonzero.
        if_x(compare, 0.0);
        jump(a, a + 2);
        c_.close();
        go(a, o.arg);
    }

    void loop(uint32_t a, const DecodedOp& o) {
        count();
        done();
        // R = 3 jumps with 2, jumps with 1, then is set to 0 and goes on at a + 2, three steps in
        // all. Anything not above 1, such as 0.5, a negative number or a NaN, becomes 0 at once.
        reg_load(o.reg);
        c_.tee(L_V);
        c_.f64(1.0);
        c_.op(F64_GT);
        c_.open(IF, NO_LABEL);
        c_.get(L_STATE);
        c_.get(L_V);
        c_.f64(1.0);
        c_.op(F64_SUB);
        c_.mem(F64_STORE, ALIGN_8, at_.regs + 8 * o.reg);
        jump(a, o.arg);
        c_.close();
        c_.f64(0.0);
        c_.set(L_V);
        reg_store(o.reg, L_V);
        go(a, a + 2);
    }

    // A loop that jumps to itself: its repetitions counted down here, each
    // one a step, as long as the budget lasts.
    void loop_self(uint32_t a, const DecodedOp& o) {
        c_.open(LOOP, SELF);
        // Reached again after the inner loop, with the register already stored. If the budget has
        // run out, the run leaves at a and the register tells how many repetitions remain.
        budget(a);
        count();
        done();
        reg_load(o.reg);
        c_.tee(L_V);
        c_.f64(1.0);
        c_.op(F64_GT);
        c_.open(IF, NO_LABEL);
        c_.get(L_V);
        c_.f64(1.0);
        c_.op(F64_SUB);
        c_.set(L_V);
        c_.open(BLOCK, COUNTED);
        c_.open(LOOP, REPEAT);
        // The inner loop does the same subtraction and count per step without touching memory. The
        // budget also ends it when V is so large that subtracting 1 changes nothing.
        c_.get(L_LEFT);
        c_.op(I64_EQZ);
        c_.br_if(COUNTED);
        c_.get(L_V);
        c_.f64(1.0);
        c_.op(F64_GT);
        c_.op(I32_EQZ);
        c_.br_if(COUNTED);
        c_.get(L_V);
        c_.f64(1.0);
        c_.op(F64_SUB);
        c_.set(L_V);
        count();
        c_.br(REPEAT);
        c_.close();
        c_.close();
        // With R = 3 and 10 steps left, V reaches 1 here with 8 left; the last pass through SELF
        // takes one more and sets R to 0. With only 2 steps left, R = 1 is stored and the run
        // stops at a.
        reg_store(o.reg, L_V);
        c_.br(SELF);
        c_.close();
        c_.f64(0.0);
        c_.set(L_V);
        reg_store(o.reg, L_V);
        go(a, a + 2);
        c_.close();
    }

    // NOLINTNEXTLINE(readability-function-size): one case per kind
    void code(uint32_t a, const DecodedOp& o) {
        switch (o.kind) {
        case OP_DIGIT:
            count();
            digit(a, o);
            return;
        case OP_POINT:
            count();
            point();
            return;
        case OP_EXPONENT:
            count();
            // The exponent is known when the code is made, so the choice is made now and the power
            // goes into the code as a constant. The run goes on at o.arg, past the whole exponent.
            if (o.reg >= EXACT_POWERS_OF_TEN) {
                general(a);
                return;
            }
            done();
            c_.get(L_X);
            c_.f64(POWERS_OF_TEN[o.reg]);
            c_.op(F64_MUL);
            c_.set(L_X);
            go(a, o.arg);
            return;
        case OP_NEGATE:
            count();
            c_.get(L_X);
            c_.op(F64_NEG);
            unary();
            return;
        case OP_CLEAR_X:
            count();
            c_.f64(0.0);
            unary();
            return;
        case OP_ENTER:
            count();
            done();
            lift();
            return;
        case OP_LAST_X:
            count();
            done();
            lift();
            move(L_X, L_X1);
            return;
        case OP_ADD:
            count();
            f64_op(L_X, L_Y, F64_ADD);
            binary();
            return;
        case OP_SUBTRACT:
            count();
            f64_op(L_Y, L_X, F64_SUB);
            binary();
            return;
        case OP_MULTIPLY:
            count();
            f64_op(L_X, L_Y, F64_MUL);
            binary();
            return;
        case OP_DIVIDE:
            count();
            general_if_x(a, F64_EQ, 0.0);
            f64_op(L_Y, L_X, F64_DIV);
            binary();
            return;
        case OP_SWAP:
            count();
            done();
            move(L_V, L_X);
            move(L_X, L_Y);
            move(L_Y, L_V);
            return;
        case OP_NOTHING:
            count();
            done();
            return;
        case OP_STORE:
            count();
            done();
            reg_store(o.reg, L_X);
            return;
        case OP_RECALL:
            count();
            done();
            lift();
            reg_load(o.reg);
            c_.set(L_X);
            return;
        case OP_ISTORE:
            count();
            // The lowered register is stored before X. When the code's register is also the one
            // addressed, X is what remains in it.
            index_down(a, o.reg);
            done();
            reg_store(o.reg, L_V);
            reg_index_address();
            c_.get(L_X);
            c_.mem(F64_STORE, ALIGN_8, at_.regs);
            return;
        case OP_IRECALL:
            count();
            index_down(a, o.reg);
            done();
            lift();
            // Stored before the load, so a register that addresses itself recalls its lowered
            // value: R4 = 5 used through itself gives X = 4.
            reg_store(o.reg, L_V);
            reg_index_address();
            c_.mem(F64_LOAD, ALIGN_8, at_.regs);
            c_.set(L_X);
            return;
        case OP_PI:
            count();
            c_.f64(PI_CONSTANT);
            unary();
            return;
        case OP_SQRT:
            count();
            general_if_x(a, F64_LT, 0.0);
            c_.get(L_X);
            c_.op(F64_SQRT);
            unary();
            return;
        case OP_SQUARE:
            count();
            f64_op(L_X, L_X, F64_MUL);
            unary();
            return;
        case OP_RECIPROCAL:
            count();
            general_if_x(a, F64_EQ, 0.0);
            c_.f64(1.0);
            c_.get(L_X);
            c_.op(F64_DIV);
            unary();
            return;
        case OP_ROTATE:
            count();
            done();
            move(L_X1, L_X);
            // V carries the old X round to T: X, Y, Z, T = 1, 2, 3, 4 become 2, 3, 4, 1.
            move(L_V, L_X);
            move(L_X, L_Y);
            move(L_Y, L_Z);
            move(L_Z, L_T);
            move(L_T, L_V);
            return;
        case OP_SET_PPZU_ADDR:
            count();
            done();
            c_.get(L_STATE);
            c_.get(L_X);
            c_.mem(F64_STORE, ALIGN_8, at_.ppzu_addr);
            return;
        case OP_ABS:
            count();
            c_.get(L_X);
            c_.op(F64_ABS);
            unary_x1();
            return;
        case OP_SIGN:
            count();
            // SELECT takes the first value when the condition holds: zero gives 1, and a NaN gives
            // -1.
            c_.f64(1.0);
            c_.f64(-1.0);
            c_.get(L_X);
            c_.f64(0.0);
            c_.op(F64_GE);
            c_.op(SELECT);
            unary_x1();
            return;
        case OP_INT_PART:
            count();
            c_.get(L_X);
            // Rounds towards minus infinity, so -2.5 gives -3; the fraction below is the
            // difference from the same floor, here 0.5. The two parts always belong together.
            c_.op(F64_FLOOR);
            unary_x1();
            return;
        case OP_FRAC_PART:
            count();
            c_.get(L_X);
            c_.get(L_X);
            c_.op(F64_FLOOR);
            c_.op(F64_SUB);
            unary_x1();
            return;
        case OP_MAX:
            count();
            done();
            // X1 changes only when Y is the greater one. The stack isn't dropped, so Y keeps its
            // value in both cases.
            c_.get(L_Y);
            c_.get(L_X);
            c_.op(F64_GT);
            c_.open(IF, NO_LABEL);
            move(L_X1, L_X);
            move(L_X, L_Y);
            c_.close();
            return;
        case OP_STOP:
            count();
            done();
            // pc is left after the stop, where the next run begins; compiled_addresses() doesn't
            // follow this path, so that address needs to be a root to have a block.
            leave(a + 1, STEP_STOP);
            return;
        case OP_GOTO:
            count();
            done();
            go(a, o.arg);
            return;
        case OP_CALL:
            count();
            // A full stack is found before the entry state changes. The comparison is unsigned, so
            // a negative depth is caught as well and can't lead to a write in front of the stack.
            c_.get(L_DEPTH);
            c_.i32(RETURN_STACK_DEPTH);
            c_.op(I32_GE_U);
            c_.open(IF, NO_LABEL);
            general(a);
            c_.close();
            done();
            push_return(a + 1);
            go(a, o.arg);
            return;
        case OP_RETURN:
            count();
            // Here the limit itself is allowed, since a full stack can be returned from; an
            // unsigned test again catches negative depths.
            c_.get(L_DEPTH);
            c_.i32(RETURN_STACK_DEPTH);
            c_.op(I32_GT_U);
            c_.open(IF, NO_LABEL);
            general(a);
            c_.close();
            done();
            c_.get(L_DEPTH);
            c_.op(I32_EQZ);
            c_.open(IF, NO_LABEL);
            jump(a, 2); // from an empty stack
            c_.close();
            c_.get(L_DEPTH);
            c_.i32(1);
            c_.op(I32_SUB);
            // The depth is lowered first and then used as the index, which reads the entry pushed
            // last.
            c_.tee(L_DEPTH);
            c_.i32(1);
            c_.op(I32_SHL);
            c_.get(L_STATE);
            c_.op(I32_ADD);
            c_.mem(I32_LOAD16_U, ALIGN_2, at_.ret_stack);
            c_.i32(1);
            c_.op(I32_ADD);
            c_.i32(0xFFFF);
            c_.op(I32_AND);
            c_.set(L_PC);
            go_pc();
            return;
        case OP_IF_NONZERO:
            branch(a, o, F64_NE);
            return;
        case OP_IF_NOT_NEGATIVE:
            branch(a, o, F64_GE);
            return;
        case OP_IF_NEGATIVE:
            branch(a, o, F64_LT);
            return;
        case OP_IF_ZERO:
            branch(a, o, F64_EQ);
            return;
        case OP_LOOP:
            loop(a, o);
            return;
        case OP_IGOTO_DEC:
        case OP_IGOTO_INC:
        case OP_IGOTO_KEEP:
            // The constant 0 stands for a condition that never holds, so the jump is always taken.
            indirect_jump(a, o, change_of(o.kind - OP_IGOTO_DEC), [this] { c_.i32(0); });
            return;
        case OP_ICALL_DEC:
        case OP_ICALL_INC:
        case OP_ICALL_KEEP:
            indirect_call(a, o, change_of(o.kind - OP_ICALL_DEC));
            return;
        case OP_IIF_NONZERO_DEC:
        case OP_IIF_NONZERO_INC:
        case OP_IIF_NONZERO_KEEP:
            indirect_jump(a, o, change_of(o.kind - OP_IIF_NONZERO_DEC), [this] { x_is(F64_NE); });
            return;
        case OP_IIF_NOT_NEGATIVE_DEC:
        case OP_IIF_NOT_NEGATIVE_INC:
        case OP_IIF_NOT_NEGATIVE_KEEP:
            indirect_jump(a, o, change_of(o.kind - OP_IIF_NOT_NEGATIVE_DEC),
                          [this] { x_is(F64_GE); });
            return;
        case OP_IIF_NEGATIVE_DEC:
            indirect_jump(a, o, AddressChange::Down, [this] { x_is(F64_LT); });
            return;
        case OP_IIF_ZERO_DEC:
            indirect_jump(a, o, AddressChange::Down, [this] { x_is(F64_EQ); });
            return;
        case OP_POW10:
            count();
            c_.f64(10.0);
            c_.get(L_X);
            c_.call(IMPORT_POW);
            // X = 400 makes the result infinite from a finite X, which sends the step to the
            // general form.
            overflow_checked(a);
            return;
        case OP_EXP:
            count();
            c_.get(L_X);
            c_.call(IMPORT_EXP);
            overflow_checked(a);
            return;
        case OP_LG:
        case OP_LN:
            count();
            general_if_x(a, F64_LE, 0.0);
            c_.get(L_X);
            c_.call(o.kind == OP_LG ? IMPORT_LOG10 : IMPORT_LOG);
            unary();
            return;
        case OP_ARCSIN:
        case OP_ARCCOS:
        case OP_ARCTAN:
            count();
            // The arc tangent accepts every X and needs no test; the other two have no result
            // beyond -1 .. 1.
            if (o.kind != OP_ARCTAN) {
                c_.get(L_X);
                c_.op(F64_ABS);
                c_.f64(1.0);
                c_.op(F64_GT);
                c_.open(IF, NO_LABEL);
                general(a);
                c_.close();
            }
            c_.get(L_X);
            c_.call(o.kind == OP_ARCSIN ? IMPORT_ASIN
                                        : (o.kind == OP_ARCCOS ? IMPORT_ACOS : IMPORT_ATAN));
            c_.set(L_V);
            from_radians();
            c_.get(L_V);
            unary();
            return;
        case OP_SIN:
        case OP_COS:
            count();
            c_.get(L_X);
            c_.set(L_V);
            to_radians();
            // Tested after the conversion, because the multiplication itself can overflow: in
            // degrees, 1e308 times pi is already infinite although X is finite.
            c_.get(L_V);
            c_.op(F64_ABS);
            c_.f64(INFINITY_VALUE);
            c_.op(F64_EQ);
            c_.open(IF, NO_LABEL);
            general(a);
            c_.close();
            c_.get(L_V);
            c_.call(o.kind == OP_SIN ? IMPORT_SIN : IMPORT_COS);
            unary();
            return;
        case OP_TAN:
        case OP_POWER:
            count();
            maths(a, o.kind);
            return;
        case OP_AND:
            count();
            logic(LOGIC_AND);
            return;
        case OP_OR:
            count();
            logic(LOGIC_OR);
            return;
        case OP_XOR:
            count();
            logic(LOGIC_XOR);
            return;
        case OP_INVERT:
            count();
            logic(LOGIC_INVERT);
            return;
        case OP_GENERAL:
            // ↑↓ may rewrite program memory, this code included.
            if (program_[a] == CODE_PPZU_TRANSFER) {
                // No count() before this, so the budget still contains the step when the caller
                // gets it.
                hand_off(a);
                return;
            }
            count();
            general(a);
            return;
        default: // OP_AT_LIMIT and OP_BEYOND lie past the compiled addresses
            hand_off(a);
            return;
        }
    }

    // X from the fast form's own function, or the general step where it
    // refuses.
    void maths(uint32_t a, uint8_t kind) {
        // Both functions get the same arguments in the order X, Y, angle mode, whether or not they
        // use all of them.
        c_.get(L_X);
        c_.get(L_Y);
        c_.get(L_STATE);
        c_.mem(I32_LOAD16_S, ALIGN_2, at_.angle_mode);
        c_.call(kind == OP_POWER ? IMPORT_POWER : IMPORT_TANGENT);
        c_.set(L_V);
        // The refusal is reported in memory at a fixed address, not in the result, hence the base
        // of 0. It is read directly after the call, while the stack locals are still untouched.
        c_.i32(0);
        c_.mem(I32_LOAD, 2, at_.maths_failed);
        c_.open(IF, NO_LABEL);
        general(a);
        c_.close();
        c_.get(L_V);
        if (kind == OP_POWER)
            binary();
        else
            unary();
    }

    // X <- the result on the stack, or the general step when it is infinite
    // while X is finite (an overflow).
    void overflow_checked(uint32_t a) {
        // An X that is infinite itself keeps its infinite result, and a NaN result passes too;
        // only a finite X with an infinite result is refused.
        c_.tee(L_V);
        c_.op(F64_ABS);
        c_.f64(INFINITY_VALUE);
        c_.op(F64_EQ);
        c_.get(L_X);
        c_.op(F64_ABS);
        c_.f64(INFINITY_VALUE);
        c_.op(F64_LT);
        c_.op(I32_AND);
        c_.open(IF, NO_LABEL);
        general(a);
        c_.close();
        c_.get(L_V);
        unary();
    }

    // The local v from the angle mode's units to radians, and back, as
    // angles.h converts (multiplied first, then divided).
    void to_radians() { convert_angle(PI_CONSTANT, 200.0, PI_CONSTANT, 180.0); }
    // An arc sine of pi / 2 comes out as 100 in grads or 90 in degrees; in any other mode V stays
    // as it is.
    void from_radians() { convert_angle(200.0, PI_CONSTANT, 180.0, PI_CONSTANT); }

    // Scales V according to the mode read from the state at run time, as the mode isn't fixed when
    // the code is made. The scratch integer is overwritten. Swapping the multiplication and the
    // division could change the last bits of a result.
    void convert_angle(double grads_times, double grads_over, double degrees_times,
                       double degrees_over) {
        c_.get(L_STATE);
        c_.mem(I32_LOAD16_S, ALIGN_2, at_.angle_mode);
        c_.set(L_I);
        const auto scale = [&](double times, double over) {
            c_.get(L_V);
            c_.f64(times);
            c_.op(F64_MUL);
            c_.f64(over);
            c_.op(F64_DIV);
            c_.set(L_V);
        };
        c_.get(L_I);
        c_.i32(ANGLE_GRADS);
        c_.op(I32_EQ);
        c_.open(IF, NO_LABEL);
        scale(grads_times, grads_over);
        c_.otherwise();
        c_.get(L_I);
        c_.i32(ANGLE_DEGREES);
        c_.op(I32_EQ);
        c_.open(IF, NO_LABEL);
        scale(degrees_times, degrees_over);
        c_.close();
        c_.close();
    }

    // The result replaces X and the old X goes to X1, but Y stays on the stack. The inversion is
    // passed Y as well.
    void logic(LogicOp op) {
        c_.get(L_X);
        c_.get(L_Y);
        c_.i32(op);
        c_.call(IMPORT_LOGIC);
        unary_x1();
    }

    // X compared with zero, pushed.
    void x_is(Op compare) {
        c_.get(L_X);
        c_.f64(0.0);
        c_.op(compare);
    }

    // The change of the kind that is offset from a family's DEC kind.
    static AddressChange change_of(int offset) {
        // Relies on each family listing its kinds in the order DEC, INC, KEEP without a gap.
        return offset == 0 ? AddressChange::Down
                           : (offset == 1 ? AddressChange::Up : AddressChange::Keep);
    }

    const uint8_t* program_;
    const bool* included_; // the addresses that have a block
    CompiledLayout at_;
    // The smaller of the limit and PROGRAM_SIZE. compiled_addresses() cuts the limit in the same
    // way, so both must be given the same limit to agree on the addresses and their decoding.
    uint32_t n_; // the compiled addresses, 0 .. n_ - 1
    Code c_;
};

} // namespace

// Measures each offset as the distance of a field from the start of a real CalcState, so the
// generated code follows the compiler's own placement of the fields.
CompiledLayout compiled_layout() {
    static const CalcState s{};
    const auto at = [](const void* field) {
        return static_cast<uint32_t>(static_cast<const char*>(field) -
                                     reinterpret_cast<const char*>(&s));
    };
    CompiledLayout l{};
    l.pc = at(&s.pc);
    l.regs = at(&s.regs[0]);
    l.x = at(&s.x);
    l.y = at(&s.y);
    l.z = at(&s.z);
    l.t = at(&s.t);
    l.x1 = at(&s.x1);
    l.ret_stack = at(&s.ret_stack[0]);
    l.ret_depth = at(&s.ret_depth);
    l.entry_pos = at(&s.entry_pos);
    l.ppzu_addr = at(&s.ppzu_addr);
    l.angle_mode = at(&s.angle_mode);
    // Unlike the others this is an address and not an offset into the state. It works because the
    // module shares this program's memory, where addresses have 32 bits.
    l.powers_of_ten = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&POWERS_OF_TEN[0]));
    return l;
}

// Finds the addresses that can be reached from the roots, using a list of those still to be
// decoded. Both arrays need PROGRAM_SIZE entries. Roots at or beyond the limit are ignored.
void compiled_addresses(const uint8_t* program, uint32_t limit, const bool* roots, bool* included) {
    const uint32_t n = limit < static_cast<uint32_t>(PROGRAM_SIZE) ? limit : PROGRAM_SIZE;
    // Large enough without a check, because an address is marked as it is added and so enters the
    // list at most once.
    uint32_t work[PROGRAM_SIZE];
    uint32_t pending = 0;
    for (uint32_t a = 0; a < static_cast<uint32_t>(PROGRAM_SIZE); ++a) {
        // Cleared before the root is read, so roots and included must not be the same array.
        included[a] = false;
        if (roots[a] && a < n) {
            included[a] = true;
            work[pending++] = a;
        }
    }
    const auto add = [&](uint32_t a) {
        if (a < n && !included[a]) {
            included[a] = true;
            work[pending++] = a;
        }
    };
    while (pending > 0) {
        const uint32_t a = work[--pending];
        const DecodedOp o = decode_op(program, static_cast<int>(a), n);
        switch (o.kind) {
        case OP_AT_LIMIT:
        case OP_BEYOND:
        case OP_STOP: // a run started again after it is a root of its own
        // The target depends on a register and is unknown here. When the run arrives at an address
        // without a block, the jump table gives it to the caller.
        case OP_IGOTO_DEC:
        case OP_IGOTO_INC:
        case OP_IGOTO_KEEP:
            break;
        case OP_EXPONENT:
        case OP_GOTO:
            add(o.arg);
            break;
        case OP_CALL:
        case OP_IF_NONZERO:
        case OP_IF_NOT_NEGATIVE:
        case OP_IF_NEGATIVE:
        case OP_IF_ZERO:
        case OP_LOOP:
            add(o.arg);
            // The way on past the address byte, taken when a condition holds, when a loop ends or
            // when a call returns.
            add(a + 2);
            break;
        case OP_LOOP_SELF:
            add(a + 2);
            break;
        case OP_RETURN:
            add(2); // from an empty return stack
            break;
        default: // on at the next address (indirect ones included, when they go on)
            add(a + 1);
            break;
        }
    }
}

// included must come from the same program and limit. The result is a complete binary module,
// still to be instantiated with the memory that holds the state.
std::vector<uint8_t> compile_program(const uint8_t* program, uint32_t limit, const bool* included,
                                     const CompiledLayout& at) {
    return Compiler(program, limit, included, at).module();
}

} // namespace mk52
