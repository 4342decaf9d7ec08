#include "core/operations/command_states.h"

bool CanCompareFolders(const CommandFlags& flags) {
    return flags.m_bCanCompare == 1;
}

bool CanStopCompare(const CommandFlags& flags) {
    return flags.m_bCanStop == 1;
}

bool CanSynchronizeFolders(const CommandFlags& flags) {
    return flags.m_bCanSynchronize == 1;
}

bool CanTagAll(const CommandFlags& flags) {
    return flags.m_bCanTagAll == 1;
}

bool CanUntagAll(const CommandFlags& flags) {
    return flags.m_bCanUntagAll == 1;
}

bool CanPrint(const CommandFlags&) {
    return false;
}

bool CanDeleteTagged(const CommandFlags& flags) {
    return CanSynchronizeFolders(flags);
}

bool CanPrintPreview(const CommandFlags& flags) {
    return CanSynchronizeFolders(flags);
}
