#pragma once

class wxAcceleratorTable;
class wxMenuBar;

// The main window's menu bar: texts with their mnemonics and key hints, separators and initial states.
wxMenuBar* CreateMainMenuBar();

// The main window's keys. The frame's accelerator table is applied before the focused control sees a key,
// so a key bound to a command that nothing answers does nothing, also in the folder fields.
wxAcceleratorTable CreateMainAccelerators();

// Whether some key of the accelerator table gives the command.
bool IsAcceleratorCommand(int id);
