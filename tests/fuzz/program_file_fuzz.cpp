// Program files under arbitrary typed names with arbitrary contents: the
// file (or a directory, or a file whose name differs only in letter case,
// or nothing) is put where the typed name leads, then read_program_file
// must load exactly a well-formed file and leave the state untouched for
// anything else. A save under the same name must give the 262-byte file,
// leave no scratch file behind, and read back as it was written.
#include "engine/calc_state.h"
#include "panel/program_files.h"
#include "platform/glyphs.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_dir.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/state_bits.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace mk52 {
namespace {

bool try_put_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) return false;
    // An empty vector may hold no buffer at all: write nothing then.
    if (!bytes.empty()) FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    std::fclose(f);
    return true;
}

void put_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    FUZZ_CHECK(try_put_file(name, bytes));
}

bool get_file(const std::string& name, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) return false;
    uint8_t buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// Where the extension of the last part of a path begins, or npos.
std::size_t extension_dot(const std::string& s) {
    const std::size_t slash = s.rfind('/');
    return s.find('.', slash == std::string::npos ? 0 : slash + 1);
}

std::string without_trailing_blanks(const std::string& s) {
    size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ')
        --end;
    return s.substr(0, end);
}

// CP866 letters in the other case: Latin, Cyrillic and Ё.
char other_case(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 128 && std::isalpha(u))
        return static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    if (u >= 0x80 && u <= 0x8F) return static_cast<char>(u + 0x20);
    if (u >= 0xA0 && u <= 0xAF) return static_cast<char>(u - 0x20);
    if (u >= 0x90 && u <= 0x9F) return static_cast<char>(u + 0x50);
    if (u >= 0xE0 && u <= 0xEF) return static_cast<char>(u - 0x50);
    if (u == 0xF0 || u == 0xF1) return static_cast<char>(u ^ 1);
    return c;
}

std::string toggled_case(std::string s) {
    for (char& c : s)
        c = other_case(c);
    return s;
}

// Equal CP866 names once letter case is ignored.
bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && other_case(a[i]) != b[i]) return false;
    return true;
}

std::vector<uint8_t> take_contents(FuzzInput& in) {
    std::vector<uint8_t> bytes;
    uint8_t kind = take_u8(in);
    if (kind % 4 == 0) { // anything at all
        bytes.resize(take_u16(in) % 300);
        bytes.resize(take_bytes(in, bytes.data(), bytes.size()));
        return bytes;
    }
    bytes.assign(MKC_HEADER, MKC_HEADER + MKC_HEADER_SIZE);
    uint16_t n = take_u16(in);
    n = kind % 4 == 1 ? n % (MKC_MAX_PROGRAM + 1) : n % 400;
    for (uint16_t i = 0; i < n; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 11 + kind));
    if (kind & 0x80)
        bytes[take_u8(in) % bytes.size()] ^= static_cast<uint8_t>(1 + take_u8(in) % 255);
    return bytes;
}

bool well_formed(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= static_cast<size_t>(MKC_HEADER_SIZE) &&
           bytes.size() <= static_cast<size_t>(MKC_MAX_FILE) &&
           std::memcmp(bytes.data(), MKC_HEADER, MKC_HEADER_SIZE) == 0;
}

void clear_scratch() {
    for (const auto& e : fs::directory_iterator("."))
        fs::remove_all(e.path());
}

bool scratch_empty_but(const std::string& name) {
    for (const auto& e : fs::directory_iterator("."))
        if (e.path().filename().string() != name) return false;
    return true;
}

bool same_state(const CalcState& a, const CalcState& b) {
    return same_state_bits(a, b);
}

} // namespace
} // namespace mk52

using namespace mk52;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InScratchDir here; // names are relative to the current directory
    clear_scratch();
    FuzzInput in = fuzz_input(data, size);

    const uint8_t flags = take_u8(in);
    const bool slashes = (flags & 0x80) != 0;
    std::string typed;
    for (int i = take_u8(in) % (FILE_NAME_BUFFER - 5); i > 0; --i) {
        char c = static_cast<char>(take_u8(in));
        if (c == '\0' || (c == '/' && !slashes)) c = 'a';
        typed += c;
    }
    for (int i = take_u8(in) % 4; i > 0; --i)
        typed += ' '; // the field's padding
    char name[FILE_NAME_BUFFER] = {};
    std::memcpy(name, typed.c_str(), typed.size());

    // Where a load looks: the extension of the file's own name (not a dot
    // in a directory) replaced by .MKC, blanks dropped.
    std::string stem = without_trailing_blanks(typed);
    if (extension_dot(stem) != std::string::npos) stem.erase(extension_dot(stem));
    const std::string wanted = cp866_to_utf8(stem + ".MKC");
    const std::string variant = cp866_to_utf8(toggled_case(stem + ".MKC"));
    const bool placeable = wanted.find('/') == std::string::npos && wanted.size() < 200;

    CalcState s;
    std::memset(&s, 0, sizeof s);
    calc_clear(s);
    s.pc = take_u16(in);
    s.entry_pos = static_cast<int16_t>(take_u8(in));
    s.x = take_double(in);
    for (int i = 0; i < PROGRAM_SIZE; ++i)
        s.program[i] = static_cast<uint8_t>(0xA5 ^ i);

    std::vector<uint8_t> contents = take_contents(in);
    bool expect = false;
    if (placeable) {
        switch ((flags >> 1) % 6) {
        case 0: // nothing there
            break;
        case 1:
            put_file(wanted, contents);
            expect = well_formed(contents);
            break;
        case 2: // only another letter case: found if it is the one
            put_file(variant, contents);
            expect = well_formed(contents);
            break;
        case 3: { // the exact name wins over another case
            put_file(variant, take_contents(in));
            put_file(wanted, contents);
            expect = well_formed(contents);
            break;
        }
        case 4:
            FUZZ_CHECK(mkdir(wanted.c_str(), 0700) == 0);
            break;
        default: // the typed name itself, when it differs, is not read
            // (It may name a directory or a path: then nothing is put.)
            if (without_trailing_blanks(typed) != stem + ".MKC" && !typed.empty() &&
                cp866_to_utf8(without_trailing_blanks(typed)).size() < 200) {
                const std::string as_typed = cp866_to_utf8(without_trailing_blanks(typed));
                // Only another letter case of the wanted name: found all the same.
                if (try_put_file(as_typed, contents) &&
                    same_ignoring_case(without_trailing_blanks(typed), stem + ".MKC"))
                    expect = well_formed(contents);
            } else {
                put_file(wanted, contents);
                expect = well_formed(contents);
            }
            break;
        }
    }

    CalcState loaded = s;
    const int16_t got = read_program_file(name, loaded);
    FUZZ_CHECK(got == (expect ? 1 : 0));
    CalcState model = s;
    if (expect) {
        std::memcpy(model.program, contents.data() + MKC_HEADER_SIZE,
                    contents.size() - MKC_HEADER_SIZE);
        model.pc = 0;
        model.entry_pos = ENTRY_DONE;
    }
    FUZZ_CHECK(same_state(loaded, model)); // a refused load changes nothing

    // Saving under the same name.
    std::string target = without_trailing_blanks(typed);
    if (extension_dot(target) == std::string::npos) target += ".MKC";
    const std::string host_target = cp866_to_utf8(target);
    const bool save_here = host_target.find('/') == std::string::npos && host_target != "." &&
                           host_target != ".." && host_target.size() < 200;
    if ((flags & 1) && save_here) {
        clear_scratch();
        const bool blocked = (flags & 0x40) != 0;
        if (blocked)
            FUZZ_CHECK(mkdir(host_target.c_str(), 0700) == 0 ||
                       without_trailing_blanks(typed).empty());
        const bool expect_save = !without_trailing_blanks(typed).empty() && !blocked;
        const int16_t saved = write_program_file(name, s);
        FUZZ_CHECK(saved == (expect_save ? 1 : 0));
        FUZZ_CHECK(scratch_empty_but(host_target)); // no scratch copy left
        if (expect_save) {
            std::vector<uint8_t> file;
            FUZZ_CHECK(get_file(host_target, file));
            FUZZ_CHECK(file.size() == static_cast<size_t>(MKC_MAX_FILE));
            FUZZ_CHECK(std::memcmp(file.data(), MKC_HEADER, MKC_HEADER_SIZE) == 0);
            FUZZ_CHECK(std::memcmp(file.data() + MKC_HEADER_SIZE, s.program, PROGRAM_SIZE) == 0);
            if (host_target == wanted) { // a load of the same name finds it again
                CalcState back;
                std::memset(&back, 0, sizeof back);
                calc_clear(back);
                FUZZ_CHECK(read_program_file(name, back) == 1);
                FUZZ_CHECK(std::memcmp(back.program, s.program, PROGRAM_SIZE) == 0);
            }
        }
    }
    clear_scratch();
    return 0;
}
