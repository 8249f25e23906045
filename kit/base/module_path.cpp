#include "kit/base/module_path.h"

#include <climits>
#include <unistd.h>
#include <utility>

namespace kit {
namespace {
std::string g_programFolderForTests;
} // namespace

std::string ExecutablePath() {
    // /proc/self/exe already names the target of every symbolic link.
    std::string path(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0)
        return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

std::string ProgramFolder() {
    if (!g_programFolderForTests.empty())
        return g_programFolderForTests;
    const std::string path = ExecutablePath();
    return path.substr(0, path.rfind('/') + 1);
}

} // namespace kit

namespace kit::testing {

void SetProgramFolder(std::string folder) {
    g_programFolderForTests = std::move(folder);
}

} // namespace kit::testing
