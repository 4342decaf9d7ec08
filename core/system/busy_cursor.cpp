#include "core/system/busy_cursor.h"

namespace {
BusyCursorHooks g_hooks;
}

void SetBusyCursorHooks(const BusyCursorHooks& hooks) {
    g_hooks = hooks;
}

CBusyCursor::CBusyCursor() {
    if (g_hooks.begin)
        g_hooks.begin();
}

CBusyCursor::~CBusyCursor() {
    if (g_hooks.end)
        g_hooks.end();
}
