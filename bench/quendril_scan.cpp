#include "bench/scan_report.h"
#include "core/system/termination_signals.h"

#include <cstdlib>

int main(int argc, char** argv) {
    const int status = RunScanTool(argc, argv);
    // After a signal the report still buffered is dropped: writing it out could block on a full pipe.
    if (TerminationRequested())
        std::_Exit(status);
    return status;
}
