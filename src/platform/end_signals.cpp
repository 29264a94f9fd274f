// The system's requests to end the program: an interrupt from the terminal,
// a termination request, or the terminal going away. Each ends the run after
// the current frame, with its outputs written; a second one ends the process
// at once, for a run that cannot get to the end of its frame.
#include <csignal>

#ifndef _WIN32
#include <signal.h>
#endif

#include "platform/platform.h"

namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void note_end_signal(int number)
{
    if (received != 0) {
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    received = number;
}

}  // namespace

void watch_end_signals()
{
    received = 0;
#ifdef _WIN32
    for (int number : {SIGINT, SIGTERM, SIGBREAK}) std::signal(number, note_end_signal);
#else
    struct sigaction action = {};
    action.sa_handler = note_end_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
    // A reader that goes away makes a write to its pipe fail, which the
    // program reports, instead of ending it on the spot.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

int end_signal()
{
    return received;
}

const char* signal_name(int number)
{
    switch (number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
#ifdef _WIN32
    case SIGBREAK: return "SIGBREAK";
#else
    case SIGHUP: return "SIGHUP";
#endif
    default: return "signal";
    }
}
