#pragma once
// The files a run leaves for its caller, from the check before the run to the
// last write after it. The recording and the frame log are streamed as the
// run goes, whole lines at a time, at least once a second and at every pause,
// so that a run that is killed leaves them up to their last flush; the
// captures are written at their frames and the report at the end, each under
// a temporary name and then renamed.
#include <cstdint>
#include <string>

#include "shell/options.h"
#include "shell/run_record.h"

// Checks every output before the run and opens the pipes and devices among
// them. Returns 0, or the exit status of a run that must not start, after
// saying why: 2 when two outputs, or an output and the input script, name the
// same file; 1 when an output cannot be written.
int prepare_outputs(const run_options& options);
// The run has started: the streamed outputs are made anew, the recording
// beginning with a comment that says what the run started from.
void start_outputs(uint32_t seed, const std::string& data_folder, const char* build);
// The end of a frame: its frame-log line, and a flush when a second of wall
// time has passed since the last.
void end_frame_outputs(int32_t frame, const frame_time& time);
// Writes what has been streamed so far: every frame-log line, and the
// recording up to the last frame whose input is complete, with a comment
// line naming that frame.
void flush_outputs();
// Writes the captures of the frame just presented.
void capture_frame();
// After the main loop: the final captures, the rest of the streams and the
// report. False if anything the run was asked for could not be written; each
// failure has been named on standard error.
bool finish_outputs(const frame_timing& timing);
// Closes every output without writing more: a run that never started.
void abandon_outputs();

// The recording's comment line: what the run started from, with line breaks
// and other control characters in the data folder's name escaped.
std::string recording_header_line(uint32_t seed, const std::string& data_folder, const char* build);
