// The mouse pointer and the file dialog: a pointer drawn over the dialog
// must not carry a dialog cell back onto the face when it moves on.
#include "panel/key_loop.h"
#include "panel/panel_state.h"
#include "panel/start_up.h"
#include "platform/host/headless/headless_host.h"
#include "tests/faults/fault_support.h"

namespace mk52::faults {
namespace {

TEST(PointerFaults, PointerOverTheFileDialogLeavesNoDialogCellOnTheFace) {
    ScratchDirectory dir;
    HeadlessHost host; // colour adapter: the pointer swaps the cell's attribute
    PanelState& p = panel_state();
    panel_start_up(p);
    const int row = 4, column = 49; // inside the dialog, on the face's backdrop
    const uint8_t face_attribute = host.attribute_at(row, column);

    for (int key : {317, 318}) { // F3, F4
        host.type_key(key);
        host.mouse_move(column, row); // the pointer comes to rest on the dialog
        host.type("\x1b");            // the dialog is cancelled
        host.mouse_move(10, 23);      // and the pointer moves on
        host.type_key(315);           // F1: nothing, one more look at the keys
        try {
            key_loop(p);
        } catch (const HeadlessInputExhausted&) {
        }
        EXPECT_EQ(host.attribute_at(row, column), face_attribute) << "after key " << key;
    }
    panel_shut_down();
}

} // namespace
} // namespace mk52::faults
