// Pick lists: a doubly linked list of PickItems whose first item, the
// header, carries the pop-up's placement options and title; each further
// item has a display text and the choice text given to the field. The list
// points at the caller's strings, which the caller keeps.
#pragma once

#include <cstdint>

namespace mk52 {

constexpr int16_t PICK_ITEM_MAGIC = 4692;

struct PickItem {
    int16_t magic;
    PickItem* next;
    PickItem* prev;
    const char* display; // in the header: up to four numbers, then the title
    const char* choice;
};

// Results of pick_list_run other than an item number (1-based).
constexpr int16_t PICK_ESCAPE = 0;
constexpr int16_t PICK_PREV_FIELD = -1;
constexpr int16_t PICK_NEXT_FIELD = -2;
constexpr int16_t PICK_OTHER_KEY = -3; // pushed back with key_push
constexpr int16_t PICK_ACCEPT = -4;

// The header's options: "top left rows initial title". Missing numbers:
// top and left 0, rows 999, initial 1. The title starts at the first ASCII
// letter (empty when there is none).
struct PickOptions {
    int16_t top;
    int16_t left;
    int16_t rows;
    int16_t initial;
    const char* title;
};
PickOptions pick_read_options(const char* display);

// Where the pop-up goes for the options and items: the rectangle of the
// window (frame included), inside the 80 x 25 screen.
struct PickPlacement {
    int16_t top, left, bottom, right;
    int16_t width;   // cells of the longest text
    int16_t visible; // rows shown
    bool one_line;
};
PickPlacement pick_place(const PickOptions& options, int16_t items, int16_t longest);

// Shows the list and lets the user choose; *chosen receives the highlighted
// item. The item's number, or one of the PICK_ results.
int16_t pick_list_run(PickItem* header, PickItem** chosen);

// A new item, or null with form_error 1.
PickItem* pick_item_new();
// A new item with both texts linked after the last item of list (which may
// be null): the item, or null (form_error 1, or 21 for a bad list).
PickItem* pick_item_append(PickItem* list, const char* display, const char* choice);
// One item per string (the first is the header), the array ending with a
// null entry. The header, or the list as far as it was built when an
// allocation failed; form_error 0 after a complete build.
PickItem* pick_list_from_strings(const char* const* strings);
// The same from display/choice pairs, ending with a null display.
PickItem* pick_list_from_pairs(const char* const* pairs);
// Takes item out of the list (not freed) and returns the head, the item's
// successor when item was the head. Errors: 21 bad head (null returned), 22
// bad item, 4 item not in the list (head returned), 23 the list is now empty
// (null returned).
PickItem* pick_item_unlink(PickItem* head, PickItem* item);
// The first item whose given texts (null or empty ones are ignored) equal
// its own, or null with form_error 4 (21 for a bad head).
PickItem* pick_item_find(PickItem* head, const char* display, const char* choice);
// Each item from item on as "\n'display'   'choice'" on standard output.
void pick_list_dump(const PickItem* item);
// Frees every item of the list (tests and callers that built one).
void pick_list_free(PickItem* head);

} // namespace mk52
