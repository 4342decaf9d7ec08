#pragma once

// Shows the wait cursor for the life of the object and puts back the cursor that showed before. The
// window layer installs the hooks that do it; without them (headless runs) the object does nothing.
class CBusyCursor {
public:
    CBusyCursor();
    ~CBusyCursor();
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;
};

struct BusyCursorHooks {
    void (*begin)() = nullptr;
    void (*end)() = nullptr;
};
void SetBusyCursorHooks(const BusyCursorHooks& hooks);
