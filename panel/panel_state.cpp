/*
 * Keeps the panel record and the display attribute in one static object, so a full reset replaces
 * both together.
 */
#include "panel/panel_state.h"

namespace mk52 {

namespace {

struct PanelModule {
    PanelState panel;
    int16_t display_attr = DISPLAY_ATTR_START;
};

PanelModule module_state;

} // namespace

PanelState& panel_state() {
    return module_state.panel;
}

int16_t display_attr() {
    return module_state.display_attr;
}
void display_attr_set(int16_t attr) {
    module_state.display_attr = attr;
}

void panel_reset_calculators(PanelState& p) {
    // Assigning through the base class replaces only the calculator part, so p's window handles
    // survive.
    static_cast<PanelCalculator&>(p) = PanelCalculator{};
    calc_clear(p.program_state);
    calc_clear(p.live_state);
}

void panel_reset() {
    module_state = PanelModule{};
    panel_reset_calculators(module_state.panel);
}

} // namespace mk52
