#include "core/shell/status_pane_widths.h"

#include <algorithm>
#include <cstdint>

std::array<int, kStatusPaneCount> StatusPaneWidths(int clientWidth) {
    // 64 bits so that doubling the widest int cannot overflow.
    const std::int64_t cx = std::max(clientWidth, 0);
    const int twoFifths = static_cast<int>(cx * 2 / 5);
    const int fifth = static_cast<int>(cx / 5);
    return {twoFifths, fifth, twoFifths};
}
