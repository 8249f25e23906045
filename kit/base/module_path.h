#pragma once

// Where the running program lives. The interpretation files lie beside it.

#include <string>

namespace kit {

// The full path of the running executable, with symbolic links resolved.
std::string ExecutablePath();

// The folder of the executable, with a trailing '/'.
std::string ProgramFolder();

} // namespace kit

namespace kit::testing {

// Makes ProgramFolder answer `folder` (ending in '/'), so that a test can
// give the program interpretation files of its own; an empty folder goes
// back to the executable's.
void SetProgramFolder(std::string folder);

} // namespace kit::testing
