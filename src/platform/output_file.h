#pragma once
// The files a run writes for its caller: the report, the recording, the frame
// log and the captured frames. A regular file is either written whole, under
// a temporary name in its folder that is then renamed over it, so that a
// reader never sees half of it under its own name, or streamed in place a
// batch of whole lines at a time. A pipe or device is opened once, before the
// run, and kept open: opening it again later could block on a missing reader
// or give a reader an early end of file.
#include <cstddef>
#include <string>

struct output_file {
    std::string path;
    int descriptor = -1;  // the open pipe, device or streamed file, or -1
    bool stream = false;  // a pipe, device or open descriptor of the program: written straight
};

// Gets an output ready before the run: a pipe or device (or one of the
// program's own descriptors named as /dev/stdout, /dev/stderr or /dev/fd/N)
// is opened now, without waiting for a reader; for a regular file, a file is
// made and removed again in its folder to show that the rename will work.
// Nothing that exists is changed. False with the reason.
bool prepare_output(std::string path, output_file& file, std::string& reason);
// Starts a streamed output: a regular file is made anew (emptied) here.
bool begin_stream(output_file& file, std::string& reason);
// Appends to a streamed output with as few writes as the system allows.
bool append_output(output_file& file, const void* data, size_t size, std::string& reason);
// Writes the whole of an output: a regular file under a temporary name,
// renamed over its path once complete; a pipe or device straight.
bool write_whole_output(output_file& file, const void* data, size_t size, std::string& reason);
void close_output(output_file& file);

// Whether two paths name the same file: the same file on disk (through links
// and other spellings) or, for files that do not exist yet, the same place.
bool same_file(const std::string& a, const std::string& b);
// Whether a path names the null device, which any number of outputs may share.
bool is_null_device(const std::string& path);
