/*
 * Answers BIOS data and equipment queries from the shared pc() record, checking each offset
 * against BIOS_DATA_SIZE before indexing.
 */
#include "platform/bios.h"

#include "platform/pc_state.h"

namespace mk52 {

uint8_t bios_data_byte(uint16_t offset) {
    return offset < BIOS_DATA_SIZE ? pc().bios_data[offset] : 0;
}

void bios_set_data_byte(uint16_t offset, uint8_t value) {
    if (offset < BIOS_DATA_SIZE) pc().bios_data[offset] = value;
}

uint16_t bios_equipment() {
    return pc().equipment;
}

} // namespace mk52
