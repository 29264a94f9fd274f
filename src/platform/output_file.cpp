/*
 * Writes a run's outputs through raw descriptors. prepare_output sorts a path into one of three
 * kinds: one of the program's own descriptors, which is copied; a pipe or device, which is opened
 * at once; or a regular file, whose folder is tested by creating and removing a temporary file. A
 * regular file is then written either through begin_stream and append_output, or through
 * write_whole_output, which writes a hidden temporary file beside it and renames that over the
 * path. The output_file carries the path, the open descriptor and the stream flag between these
 * calls, and close_output releases the descriptor. Every failure returns false with a reason
 * string.
 */
#include "platform/output_file.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The few system calls the outputs need, under one set of names.
#ifdef _WIN32
int open_new(const std::string& path)
{
    // Creates or empties the file, in binary mode so that no newline translation happens.
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int open_device(const std::string& path)
{
    return _open(path.c_str(), _O_WRONLY | _O_BINARY);
}
long write_some(int descriptor, const char* data, size_t size)
{
    // _write takes an unsigned count, so each call writes at most 0x40000000 bytes; write_all
    // loops for the rest.
    return _write(descriptor, data, unsigned(size < 0x40000000 ? size : 0x40000000));
}
int close_descriptor(int descriptor)
{
    return _close(descriptor);
}
void remove_file(const std::string& path)
{
    _unlink(path.c_str());
}
bool replace_file(const std::string& from, const std::string& to)
{
    // MoveFileExA sets no errno, so any failure is reported as EACCES for reason_of to describe.
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    errno = EACCES;
    return false;
}
bool writable(const std::string& path)
{
    // Mode 2 asks for write permission.
    return _access(path.c_str(), 2) == 0;
}
int process_id()
{
    return _getpid();
}
// Windows names no descriptors of the program as files.
int own_descriptor(const std::string&)
{
    return -1;
}
#else
int open_new(const std::string& path)
{
    // The mode 0666 is narrowed by the process umask.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}
// A named pipe is opened without waiting: with nobody reading it, the open
// fails at once (ENXIO) instead of blocking the program. It is then written
// as any pipe is, waiting for its reader to keep up.
int open_device(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // Blocking mode is restored once the open has succeeded, so later writes wait for the reader
    // instead of failing with EAGAIN.
    if (descriptor >= 0) fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}
long write_some(int descriptor, const char* data, size_t size)
{
    return long(write(descriptor, data, size));
}
int close_descriptor(int descriptor)
{
    return close(descriptor);
}
void remove_file(const std::string& path)
{
    unlink(path.c_str());
}
bool replace_file(const std::string& from, const std::string& to)
{
    return rename(from.c_str(), to.c_str()) == 0;
}
bool writable(const std::string& path)
{
    return access(path.c_str(), W_OK) == 0;
}
int process_id()
{
    return int(getpid());
}
// The descriptor that /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N
// names, or -1. Such an output is written through a copy of the descriptor
// itself: opened anew, a shell's file opened for appending would be written
// from its start, and a pipe would be opened a second time.
int own_descriptor(const std::string& path)
{
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    // '/dev/fd/7' gives 7; '/dev/fd/' alone, or '/dev/fd/7x', gives -1.
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        const size_t length = std::strlen(prefix);
        if (path.compare(0, length, prefix) != 0 || path.size() == length) continue;
        int number = -1;
        const char* end = path.data() + path.size();
        auto [stop, failure] = std::from_chars(path.data() + length, end, number);
        if (failure == std::errc{} && stop == end) return number;
    }
    return -1;
}
#endif

std::string reason_of(int error)
{
    return std::strerror(error);
}

bool write_all(int descriptor, const void* data, size_t size, std::string& reason)
{
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const long written = write_some(descriptor, next, size);
        // A write interrupted by a signal is retried; a partial write advances the pointer and
        // loops for the remainder.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of zero bytes would make the loop spin forever, so it counts as a failure.
            reason = written < 0 ? reason_of(errno) : "nothing could be written";
            return false;
        }
        next += written;
        size -= size_t(written);
    }
    return true;
}

// A name beside the file in its folder, hidden and this process's own.
std::string temporary_name(const std::string& path)
{
    // 'out/report.txt' in process 4321 becomes 'out/.report.txt.4321.tmp'; the process id keeps
    // two concurrent runs aimed at the same path from sharing one temporary file.
    const fs::path target(path);
    return (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(process_id()) + ".tmp"))
        .string();
}

bool take_own_descriptor(int number, output_file& file, std::string& reason)
{
#ifdef _WIN32
    (void)number, (void)file;
    reason = "names no file";
    return false;
#else
    // F_GETFL both proves that the number is an open descriptor and gives its access mode.
    const int flags = fcntl(number, F_GETFL);
    if (flags < 0) {
        reason = "names no open descriptor";
        return false;
    }
    if ((flags & O_ACCMODE) == O_RDONLY) {
        reason = "is not open for writing";
        return false;
    }
    // The copy is numbered 3 or above and closes on exec, so a later close_output never closes the
    // program's own stdout or stderr.
    file.descriptor = fcntl(number, F_DUPFD_CLOEXEC, 3);
    if (file.descriptor < 0) {
        reason = reason_of(errno);
        return false;
    }
    file.stream = true;
    return true;
#endif
}

}  // namespace

bool prepare_output(std::string path, output_file& file, std::string& reason)
{
    // Any descriptor the struct held is closed before the reset, so the same output_file can be
    // prepared again.
    close_output(file);
    file = output_file{};
    file.path = path;
    if (const int number = own_descriptor(path); number >= 0) return take_own_descriptor(number, file, reason);
    std::error_code error;
    // Errors are absorbed here: a missing path yields a not-found status and is treated as a new
    // regular file below.
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status)) {
        reason = "is a folder";
        return false;
    }
    // Anything that exists but is neither a folder nor a regular file, such as a FIFO or a
    // character device, is opened now and streamed.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        file.descriptor = open_device(path);
        if (file.descriptor < 0) {
            reason = errno == ENXIO ? "is a named pipe that nobody reads" : reason_of(errno);
            return false;
        }
        file.stream = true;
        return true;
    }
    // An existing regular file must be writable; on failure reason_of reports the errno that
    // access left.
    if (fs::exists(status) && !writable(path)) {
        reason = reason_of(errno);
        return false;
    }
    // A path ending in a separator, such as 'out/', has an empty filename.
    if (fs::path(path).filename().empty()) {
        reason = "names a folder";
        return false;
    }
    // The file is written under a name of its own in the same folder first.
    const std::string trial = temporary_name(path);
    const int descriptor = open_new(trial);
    if (descriptor < 0) {
        reason = reason_of(errno);
        return false;
    }
    // The trial file is closed and removed at once, so for a regular file the descriptor stays -1
    // until begin_stream.
    close_descriptor(descriptor);
    remove_file(trial);
    return true;
}

bool begin_stream(output_file& file, std::string& reason)
{
    // Pipes, devices and own descriptors were opened by prepare_output; only a regular file is
    // created here, which empties any earlier content.
    if (file.stream) return true;
    file.descriptor = open_new(file.path);
    if (file.descriptor >= 0) return true;
    reason = reason_of(errno);
    return false;
}

bool append_output(output_file& file, const void* data, size_t size, std::string& reason)
{
    // A regular file has descriptor -1 before begin_stream and after close_output.
    if (file.descriptor < 0) {
        reason = "is not open";
        return false;
    }
    return write_all(file.descriptor, data, size, reason);
}

bool write_whole_output(output_file& file, const void* data, size_t size, std::string& reason)
{
    // A streamed output cannot be renamed over, so a whole write to it is a plain append.
    if (file.stream) return append_output(file, data, size, reason);
    const std::string temporary = temporary_name(file.path);
    const int descriptor = open_new(temporary);
    if (descriptor < 0) {
        reason = reason_of(errno);
        return false;
    }
    bool written = write_all(descriptor, data, size, reason);
    // A failing close can report a write the system deferred, so it also counts as failure, but an
    // earlier write error keeps its own reason.
    if (close_descriptor(descriptor) != 0 && written) {
        reason = reason_of(errno);
        written = false;
    }
    // The rename happens only after a complete write, so the path only ever holds a finished file.
    if (written && !replace_file(temporary, file.path)) {
        reason = reason_of(errno);
        written = false;
    }
    // On any failure the temporary file is removed, leaving the existing file at the path
    // untouched.
    if (!written) remove_file(temporary);
    return written;
}

void close_output(output_file& file)
{
    if (file.descriptor >= 0) close_descriptor(file.descriptor);
    // The descriptor is reset to -1, so calling close_output a second time closes nothing.
    file.descriptor = -1;
}

bool same_file(const std::string& a, const std::string& b)
{
    std::error_code error;
    // If both paths exist, equivalent compares file identity, so a link matches its target; if
    // only one exists, they differ; if neither does, their absolute forms are compared after
    // weakly_canonical resolves whatever leading folders exist.
    const bool a_exists = fs::exists(a, error), b_exists = fs::exists(b, error);
    if (a_exists && b_exists) return fs::equivalent(a, b, error);
    if (a_exists || b_exists) return false;
    return fs::weakly_canonical(fs::absolute(a, error), error) == fs::weakly_canonical(fs::absolute(b, error), error);
}

bool is_null_device(const std::string& path)
{
#ifdef _WIN32
    // Only the bare name matches, in any letter case.
    return _stricmp(path.c_str(), "NUL") == 0;
#else
    std::error_code error;
    // A path that does not exist gives false, with the error absorbed.
    return fs::equivalent(path, "/dev/null", error);
#endif
}
