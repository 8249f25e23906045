#pragma once

// Where the running program lives. The interpretation files lie beside it.

#include <string>

namespace kit {

// The full path of the running executable, with symbolic links resolved.
std::string ExecutablePath();

// The folder of the executable, with a trailing '/'.
std::string ProgramFolder();

} // namespace kit
