#include "platform/files.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace {
std::string folder_in_use;
}

void set_data_folder(const std::string& folder)
{
    folder_in_use = folder;
}

const std::string& data_folder()
{
    return folder_in_use;
}

std::string data_path(const std::string& relative)
{
    if (folder_in_use.empty()) return relative;
    return (std::filesystem::path(folder_in_use) / relative).string();
}

bool holds_data(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path base =
        folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    if (std::filesystem::is_directory(base / "map", error)) return true;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        if (entry.is_directory(error) && entry.path().filename().string().rfind("bmp_", 0) == 0) return true;
    }
    return false;
}

std::string default_data_folder()
{
    if (holds_data(".")) return ".";
    const std::string executable = executable_folder();
    if (executable.empty()) return ".";
    // An installed program keeps its data in share/tarnwick beside bin/.
    const std::string installed = (std::filesystem::path(executable) / ".." / "share" / "tarnwick").string();
    if (!holds_data(executable) && holds_data(installed)) return installed;
    return executable;
}

#ifdef _WIN32

std::FILE* open_data_file(const std::string& path)
{
    // Shared for reading only while open; a folder does not open this way,
    // and what opens must be a file on a disk.
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return nullptr;
    }
    const int descriptor = _open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "rb");
    if (!file) _close(descriptor);
    return file;
}

#else

std::FILE* open_data_file(const std::string& path)
{
    // Opened without waiting (a pipe would wait for a writer), then kept only
    // if it is an ordinary file.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    std::FILE* file = fdopen(descriptor, "rb");
    if (!file) close(descriptor);
    return file;
}

#endif
