#pragma once

// Where the running program lives. The interpretation files lie beside it.

#include <string>

namespace kit {

// The full path of the running executable, with symbolic links resolved.
std::string ExecutablePath();

// The folder of the executable, with a trailing '/', unless a folder source
// is set (below).
std::string ProgramFolder();

// Where ProgramFolder looks instead of beside the executable. The program
// never sets one; a test sets one to give the program interpretation files
// of its own.
class ProgramFolderSource {
public:
    // A folder ending in '/'.
    virtual std::string Folder() const = 0;

protected:
    ~ProgramFolderSource() = default;
};

// The source stays the caller's and must outlive its use; nullptr goes back
// to the executable's folder. Returns the source it replaces.
ProgramFolderSource* SetProgramFolderSource(ProgramFolderSource* source);

} // namespace kit
