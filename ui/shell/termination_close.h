#pragma once

// From now on SIGTERM, SIGINT and SIGHUP close the main window as its close box does: questions and
// message boxes still open are answered Cancel, a running request stops as Cancel does, a comparison
// stops, and the window closes (saving its settings) once nothing of it runs; then the program ends.
void CloseMainWindowOnTerminationSignals();
