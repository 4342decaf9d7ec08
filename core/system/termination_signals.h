#pragma once

// SIGTERM, SIGINT and SIGHUP (a logout) ask the program to end as a close would: its handler only notes
// the signal and wakes whoever watches the notice descriptor; the program stops its work at its next
// check, cleans up (temporaries, settings) and exits. A second signal while that happens changes nothing.

// Installs the handler for the three signals (one the process was started with ignored stays ignored);
// later calls do nothing. With restartCalls a system call that the signal interrupts resumes, so file work
// and the toolkit never see EINTR because of it; without, a call blocked on a pipe or terminal returns so
// that the program can end. Returns false when the notice descriptor could not be made (the flag works).
bool InstallTerminationSignals(bool restartCalls = true);

// Whether one of the signals has come. Safe to ask from any thread.
bool TerminationRequested();

// The first signal that came, or 0.
int TerminationSignal();

// Readable once a signal has come (and stays readable): for a main loop's watch. -1 before installing.
int TerminationNoticeFd();

// The exit status of a program that ends on the signal: 128 + its number, as shells report it.
int TerminationExitStatus();
