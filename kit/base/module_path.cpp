/*
 * Works out the program's folder, from the source if one is set and otherwise from the
 * executable's path, read anew on each call.
 */
#include "kit/base/module_path.h"

#include <climits>
#include <unistd.h>
#include <utility>

namespace kit {
namespace {
ProgramFolderSource* g_folderSource = nullptr;
} // namespace

std::string ExecutablePath() {
    // /proc/self/exe already names the target of every symbolic link.
    std::string path(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0)
        return {};
    // readlink writes no NUL; its return value alone tells where the path ends.
    path.resize(static_cast<std::size_t>(length));
    return path;
}

std::string ProgramFolder() {
    if (g_folderSource != nullptr)
        return g_folderSource->Folder();
    const std::string path = ExecutablePath();
    // "/opt/app/run" gives "/opt/app/"; for an empty path npos + 1 wraps to 0, giving an empty
    // folder.
    return path.substr(0, path.rfind('/') + 1);
}

ProgramFolderSource* SetProgramFolderSource(ProgramFolderSource* source) {
    return std::exchange(g_folderSource, source);
}

} // namespace kit
