#include "bench/scan_report.h"

int main(int argc, char** argv) {
    return RunScanTool(argc, argv);
}
