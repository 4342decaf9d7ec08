#pragma once

#include <vector>

// What GTK leaves of a command line once it has taken its own options (--display, --class, --name,
// --gtk-module, --g-fatal-warnings and whatever else this GTK knows), as every GTK program lets it.
struct ToolkitOptions {
    std::vector<char*> left;   // the program's name and the arguments GTK does not take, then a null
    bool namesDisplay = false; // --display named a display
};

// GTK's own parser decides, in a child process, so that GTK starts only once here: with the window,
// which takes the same options from the same command line. Where no child can be had, every argument is
// left.
ToolkitOptions FindToolkitOptions(int argc, char** argv);
