// Video memory to the terminal with ncursesw. Curses keeps its own picture of
// the terminal and sends only what differs; on top of that a cell is handed
// to curses only when its byte or attribute changed since the last present.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/bios_video.h"
#include "platform/glyphs.h"
#include "platform/host/pc.h"
#include "platform/host/terminal/terminal_internal.h"
#include "platform/video_memory.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <unistd.h>
#include <vector>

namespace mk52 {

namespace {

enum class ColourMode : uint8_t { None, Eight, Sixteen, Palette256 };

constexpr uint32_t CELL_UNKNOWN = 0xFFFFFFFFu;

// The last screen row is only the bottom line of the title frame: a terminal
// one row short (80 x 24, the usual default size) shows the face without it.
constexpr int MIN_ROWS = SCREEN_ROWS - 1;

struct ScreenState {
    SCREEN* screen = nullptr;
    FILE* out = nullptr;
    FILE* in = nullptr;
    ColourMode colours = ColourMode::None;
    bool pair_zero_trick = false; // too few pairs: white on black is pair 0
    bool palette_set = false;     // the terminal's 16 colours were set to the VGA ones
    wchar_t glyph[256] = {};      // what each byte is drawn as
    uint32_t shown[SCREEN_ROWS * SCREEN_COLUMNS] = {};
    // The video write count when shown was last compared, and whether shown
    // still holds the cells of that moment: while both hold, a present skips
    // the comparison (a running program looks at the keyboard often).
    uint32_t video_writes_shown = 0;
    bool shown_current = false;
    bool notice_shown = false;
    int cursor = -2; // curs_set state last sent
    int cursor_row = -1, cursor_column = -1;
    uint32_t log_shown = 0xFFFFFFFFu;
    std::string restore;
    // Bracketed paste on and off, where the terminal offers it.
    std::string paste_on, paste_off;
};

ScreenState state;

// The VGA text palette (brown, not dark yellow), 0-255 per channel.
constexpr uint8_t VGA_RGB[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// The nearest entries of the 256-colour cube and grey ramp.
constexpr short VGA_256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                               240, 63, 83, 87, 203, 207, 227, 231};

// PC order is blue 1, green 2, red 4; the terminal's is red 1, green 2, blue 4.
constexpr short pc_to_ansi(int pc) {
    return static_cast<short>(((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2));
}

short terminal_colour(int pc) {
    switch (state.colours) {
    case ColourMode::Palette256:
        return VGA_256[pc & 15];
    case ColourMode::Sixteen:
        return static_cast<short>(pc_to_ansi(pc & 7) + ((pc & 8) ? 8 : 0));
    default:
        return pc_to_ansi(pc & 7);
    }
}

int foreground_count() {
    return state.colours == ColourMode::Eight ? 8 : 16;
}

short pair_number(int fg, int bg) {
    int index = bg * foreground_count() + (fg % foreground_count());
    if (state.pair_zero_trick) return static_cast<short>(index ^ 7); // fg 7 on bg 0 lands on pair 0
    return static_cast<short>(index + 1);
}

void set_palette() {
    int n = state.colours == ColourMode::Sixteen ? 16 : 8;
    for (int pc = 0; pc < n; ++pc) {
        short c = terminal_colour(pc);
        init_color(c, static_cast<short>(VGA_RGB[pc][0] * 1000 / 255),
                   static_cast<short>(VGA_RGB[pc][1] * 1000 / 255),
                   static_cast<short>(VGA_RGB[pc][2] * 1000 / 255));
    }
}

void set_up_colours() {
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS >= 256 && COLOR_PAIRS > 128)
        state.colours = ColourMode::Palette256;
    else if (COLORS >= 16 && COLOR_PAIRS >= 128)
        state.colours = ColourMode::Sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
        state.colours = ColourMode::Eight;
    else
        return;
    int pairs = 8 * foreground_count();
    state.pair_zero_trick = COLOR_PAIRS <= pairs;
    // A terminal that can set its palette gets the VGA colours; the palette
    // is reset when the terminal is restored.
    if (state.colours != ColourMode::Palette256 && can_change_color()) {
        state.palette_set = true;
        set_palette();
    }
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < foreground_count(); ++fg) {
            short p = pair_number(fg, bg);
            if (p != 0) init_pair(p, terminal_colour(fg), terminal_colour(bg));
        }
}

void set_up_glyphs() {
    for (int b = 0; b < 256; ++b) {
        char32_t cp = glyph_codepoint(static_cast<uint8_t>(b));
        wchar_t wc = static_cast<wchar_t>(cp);
        // A glyph the terminal's locale would draw other than one cell wide
        // would shift the rest of the row: draw it as '?' instead.
        if (cp < 0x20 || wcwidth(wc) != 1) wc = cp == 0 || cp == 0x20 ? L' ' : L'?';
        state.glyph[b] = wc;
    }
}

void draw_cell(int row, int column, uint8_t ch, uint8_t attr) {
    int fg = attr_foreground(attr);
    int bg = attr_background(attr);
    attr_t a = A_NORMAL;
    short pair = 0;
    if (attr & ATTR_BLINK) a |= A_BLINK;
    if (state.colours == ColourMode::None) {
        if (bg != 0) a |= A_REVERSE;
        if (fg & 8) a |= A_BOLD;
    } else {
        pair = pair_number(fg, bg);
        if (state.colours == ColourMode::Eight && (fg & 8)) a |= A_BOLD;
    }
    wchar_t text[2] = {state.glyph[ch], L'\0'};
    cchar_t cell;
    setcchar(&cell, text, a, pair, nullptr);
    mvadd_wch(row, column, &cell);
}

void invalidate() {
    for (uint32_t& c : state.shown)
        c = CELL_UNKNOWN;
    state.shown_current = false;
    state.log_shown = 0xFFFFFFFFu;
    state.cursor = -2;
}

// Text cut into rows of at most width cells, at blanks where it can be.
std::vector<std::wstring> wrap(const std::wstring& text, int width) {
    std::vector<std::wstring> rows;
    std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 1;
    std::size_t start = 0;
    while (text.size() - start > w) {
        std::size_t cut = text.rfind(L' ', start + w);
        if (cut == std::wstring::npos || cut <= start) {
            rows.push_back(text.substr(start, w));
            start += w;
        } else {
            rows.push_back(text.substr(start, cut - start));
            start = cut + 1;
        }
    }
    rows.push_back(text.substr(start));
    return rows;
}

void show_notice() {
    erase();
    char size[64];
    std::snprintf(size, sizeof size, "This one is %d x %d.", COLS, LINES);
    const char* lines[] = {
        "mk52 needs a terminal of at least 80 x 24.",
        "Нужен терминал не меньше 80 × 24.",
        "",
        "Please make the window larger.",
        size,
    };
    // Wrapped to the terminal's width: a row longer than that would run on
    // into the next one.
    std::vector<std::wstring> rows;
    for (const char* l : lines) {
        std::wstring wide(std::strlen(l) + 1, L'\0');
        std::size_t n = std::mbstowcs(wide.data(), l, wide.size());
        wide.resize(n == static_cast<std::size_t>(-1) ? 0 : n);
        for (std::wstring& r : wrap(wide, COLS))
            rows.push_back(r);
    }
    int top = (LINES - static_cast<int>(rows.size())) / 2;
    if (top < 0) top = 0;
    for (std::size_t i = 0; i < rows.size() && top + static_cast<int>(i) < LINES; ++i) {
        int col = (COLS - static_cast<int>(rows[i].size())) / 2;
        mvaddnwstr(top + static_cast<int>(i), col < 0 ? 0 : col, rows[i].c_str(),
                   static_cast<int>(rows[i].size()));
    }
    curs_set(0);
    state.cursor = 0;
    refresh();
}

void draw_log(const std::vector<std::string>& lines) {
    int first = SCREEN_ROWS;
    int room = LINES - first;
    if (room <= 0) return;
    int start = static_cast<int>(lines.size()) - room;
    if (start < 0) start = 0;
    for (int r = 0; r < room; ++r) {
        move(first + r, 0);
        clrtoeol();
        std::size_t i = static_cast<std::size_t>(start) + static_cast<std::size_t>(r);
        if (i >= lines.size()) continue;
        // Cut to the row: a longer line would wrap onto the next one.
        std::wstring wide(lines[i].size() + 1, L'\0');
        std::size_t n = std::mbstowcs(wide.data(), lines[i].c_str(), wide.size());
        if (n == static_cast<std::size_t>(-1)) continue; // not text in this locale
        wide.resize(n);
        for (wchar_t& w : wide)
            if (wcwidth(w) != 1) w = L'?';
        addnwstr(wide.c_str(), static_cast<int>(n < static_cast<std::size_t>(COLS)
                                                    ? n
                                                    : static_cast<std::size_t>(COLS)));
    }
}

// Press, release and every motion, in the extended (SGR) form where the
// terminal has it.
const std::string MOUSE_ON = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
const std::string MOUSE_OFF = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";

// Bytes curses does not know about, straight to the terminal; curses has
// nothing of its own waiting whenever this is called (after a refresh).
void send_raw(const std::string& bytes) {
    if (state.out == nullptr || bytes.empty()) return;
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        ssize_t w = ::write(fileno(state.out), p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return; // the terminal is gone
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

std::string terminfo(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return s;
}

// Bracketed paste: the terminal marks pasted text, so that the program can
// take a paste at full speed and let an Esc typed meanwhile overtake it.
// terminfo tells where the terminal has it; tmux, whose default type is
// "screen", has it too, and a terminal without it ignores the mode.
void find_paste_mode() {
    state.paste_on = terminfo("BE");
    state.paste_off = terminfo("BD");
    const char* type = std::getenv("TERM");
    const std::string t = type != nullptr ? type : "";
    if (state.paste_on.empty() && (t.rfind("screen", 0) == 0 || t.rfind("tmux", 0) == 0)) {
        state.paste_on = "\033[?2004h";
        state.paste_off = "\033[?2004l";
    }
    if (state.paste_off.empty()) state.paste_on.clear();
}

} // namespace

bool screen_too_small() {
    return state.screen != nullptr && (LINES < MIN_ROWS || COLS < SCREEN_COLUMNS);
}

bool screen_open(int in_fd, int out_fd) {
    state = ScreenState{};
    state.out = fdopen(dup(out_fd), "w");
    state.in = fdopen(dup(in_fd), "r");
    if (state.out == nullptr || state.in == nullptr) return false;
    state.screen = newterm(nullptr, state.out, state.in);
    if (state.screen == nullptr) {
        std::fclose(state.out);
        std::fclose(state.in);
        state.out = state.in = nullptr;
        return false;
    }
    set_term(state.screen);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    set_up_colours();
    set_up_glyphs();
    find_paste_mode();
    // Mouse reporting and bracketed paste off, attributes and cursor back,
    // the screen as before.
    state.restore = MOUSE_OFF + state.paste_off;
    state.restore += terminfo("sgr0");
    if (state.palette_set) state.restore += terminfo("oc");
    state.restore += terminfo("cnorm");
    state.restore += terminfo("rmcup");
    invalidate();
    erase();
    refresh();
    send_raw(MOUSE_ON + state.paste_on);
    return true;
}

void screen_close() {
    if (state.screen == nullptr) return;
    send_raw(MOUSE_OFF + state.paste_off);
    if (state.palette_set) send_raw(terminfo("oc"));
    curs_set(1);
    endwin();
    delscreen(state.screen);
    state.screen = nullptr;
    std::fclose(state.out);
    std::fclose(state.in);
    state.out = state.in = nullptr;
}

void screen_present(const std::vector<std::string>& log_lines, uint32_t log_generation) {
    if (state.screen == nullptr) return;
    if (screen_too_small()) {
        if (!state.notice_shown) show_notice();
        state.notice_shown = true;
        return;
    }
    if (state.notice_shown) {
        state.notice_shown = false;
        erase();
        invalidate();
    }
    bool changed = false;
    const int rows = LINES < SCREEN_ROWS ? LINES : SCREEN_ROWS;
    const uint32_t writes = video_display_writes();
    if (!state.shown_current || writes != state.video_writes_shown) {
        const uint8_t* cells = video_display_cells();
        for (int i = 0; i < rows * SCREEN_COLUMNS; ++i) {
            uint32_t v = static_cast<uint32_t>(cells[2 * i] | (cells[2 * i + 1] << 8));
            if (v == state.shown[i]) continue;
            state.shown[i] = v;
            draw_cell(i / SCREEN_COLUMNS, i % SCREEN_COLUMNS, cells[2 * i], cells[2 * i + 1]);
            changed = true;
        }
        state.video_writes_shown = writes;
        state.shown_current = true;
    }
    if (log_generation != state.log_shown) {
        state.log_shown = log_generation;
        draw_log(log_lines);
        changed = true;
    }
    uint8_t row = 0, column = 0;
    bios_get_cursor(row, column);
    int visible = bios_cursor_visible() && row < rows && column < SCREEN_COLUMNS ? 1 : 0;
    if (visible != state.cursor) {
        curs_set(visible);
        state.cursor = visible;
        changed = true;
    }
    if (visible && (row != state.cursor_row || column != state.cursor_column)) changed = true;
    if (!changed) return;
    if (visible) {
        move(row, column);
        state.cursor_row = row;
        state.cursor_column = column;
    } else {
        state.cursor_row = state.cursor_column = -1;
    }
    refresh();
}

void screen_resize(int rows, int columns) {
    if (state.screen == nullptr) return;
    if (rows > 0 && columns > 0) resize_term(rows, columns);
    state.notice_shown = false;
    clearok(curscr, TRUE);
    erase();
    invalidate();
}

void screen_resume() {
    if (state.screen == nullptr) return;
    // The restore showed the cursor: tell curses, or it would think it still
    // hidden and never hide it again.
    curs_set(1);
    send_raw(terminfo("smcup") + MOUSE_ON + state.paste_on);
    if (state.palette_set) set_palette(); // the restore reset it
    clearok(curscr, TRUE);
    erase();
    invalidate();
}

void screen_bell() {
    if (state.screen != nullptr) beep();
}

std::string screen_restore_sequence() {
    return state.restore;
}

} // namespace mk52
