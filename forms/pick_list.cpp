// Pick-list items: building, unlinking, finding, dumping.
#include "forms/pick_list.h"

#include "forms/form.h"
#include "platform/stdout.h"

#include <cstring>
#include <new>

namespace mk52 {

namespace {

bool is_item(const PickItem* item) {
    return item != nullptr && item->magic == PICK_ITEM_MAGIC;
}

bool same_text(const char* wanted, const char* have) {
    if (wanted == nullptr || wanted[0] == '\0') {
        return true; // not asked for
    }
    return have != nullptr && std::strcmp(wanted, have) == 0;
}

} // namespace

PickItem* pick_item_new() {
    PickItem* item = new (std::nothrow) PickItem{};
    if (item == nullptr) {
        form_error = FORM_ERR_MEMORY;
        return nullptr;
    }
    item->magic = PICK_ITEM_MAGIC;
    return item;
}

// Any item of the list may be passed, since the walk goes on from there to the tail. The result is
// the new item, not the head, so a caller building a list must keep the first result itself.
PickItem* pick_item_append(PickItem* list, const char* display, const char* choice) {
    if (list != nullptr && !is_item(list)) {
        form_error = FORM_ERR_BAD_LIST;
        return nullptr;
    }
    PickItem* item = pick_item_new();
    if (item == nullptr) {
        return nullptr;
    }
    item->display = display;
    item->choice = choice;
    if (list != nullptr) {
        PickItem* tail = list;
        while (is_item(tail->next)) {
            tail = tail->next;
        }
        tail->next = item;
        item->prev = tail;
    }
    return item;
}

// A null or empty array gives a null list with form_error 0. After a failed append form_error
// keeps the code set there, because only a complete build reaches the reset.
PickItem* pick_list_from_strings(const char* const* strings) {
    PickItem* head = nullptr;
    for (std::size_t i = 0; strings != nullptr && strings[i] != nullptr; ++i) {
        PickItem* item = pick_item_append(head, strings[i], strings[i]);
        if (item == nullptr) {
            return head;
        }
        if (head == nullptr) {
            head = item;
        }
    }
    form_error = 0;
    return head;
}

PickItem* pick_list_from_pairs(const char* const* pairs) {
    PickItem* head = nullptr;
    for (std::size_t i = 0; pairs != nullptr && pairs[i] != nullptr; i += 2) {
        // A missing choice text makes the display text the choice.
        const char* choice = pairs[i + 1] != nullptr ? pairs[i + 1] : pairs[i];
        PickItem* item = pick_item_append(head, pairs[i], choice);
        if (item == nullptr) {
            return head;
        }
        if (head == nullptr) {
            head = item;
        }
        // Stepping on by two would jump over the terminating null and read past the array. {"Red",
        // "1", "Blue", null} gives Red/1 and Blue/Blue, then stops here.
        if (pairs[i + 1] == nullptr) {
            break; // the array ended inside the pair
        }
    }
    form_error = 0;
    return head;
}

PickItem* pick_item_unlink(PickItem* head, PickItem* item) {
    if (!is_item(head)) {
        form_error = FORM_ERR_BAD_LIST;
        return nullptr;
    }
    if (!is_item(item)) {
        form_error = FORM_ERR_BAD_ITEM;
        return head;
    }
    // Only an item of this list: unlinking a stranger would rewrite another
    // list's links.
    const PickItem* p = head;
    while (p != nullptr && p != item) {
        p = p->next;
    }
    if (p == nullptr) {
        form_error = FORM_ERR_NOT_FOUND;
        return head;
    }
    if (item->prev != nullptr) {
        item->prev->next = item->next;
    }
    if (item->next != nullptr) {
        item->next->prev = item->prev;
    }
    // The successor must be taken before the links are cleared below. Unlinking A from A-B-C
    // returns B, whose prev is already null.
    PickItem* result = item == head ? item->next : head;
    item->next = nullptr;
    item->prev = nullptr;
    if (result == nullptr) {
        form_error = FORM_ERR_LIST_EMPTY;
    }
    return result;
}

// The search begins with the head itself, so a header can match too; with both texts null or empty
// the head is returned.
PickItem* pick_item_find(PickItem* head, const char* display, const char* choice) {
    if (!is_item(head)) {
        form_error = FORM_ERR_BAD_LIST;
        return nullptr;
    }
    for (PickItem* item = head; is_item(item); item = item->next) {
        if (same_text(display, item->display) && same_text(choice, item->choice)) {
            return item;
        }
    }
    form_error = FORM_ERR_NOT_FOUND;
    return nullptr;
}

void pick_list_dump(const PickItem* item) {
    for (; is_item(item); item = item->next) {
        stdout_printf("\n'%s'   '%s'", item->display != nullptr ? item->display : "",
                      item->choice != nullptr ? item->choice : "");
    }
}

void pick_list_free(PickItem* head) {
    while (is_item(head)) {
        // The link is read before the item is deleted. The display and choice strings belong to
        // the caller and stay untouched.
        PickItem* next = head->next;
        head->magic = 0;
        delete head;
        head = next;
    }
}

} // namespace mk52
