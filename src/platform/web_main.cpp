// The entry point of the page's program. The page turns its address into
// the command line (Module.arguments) and is told how the run ended, to show
// it with the run's outputs.
#include <GLFW/glfw3.h>
#include <emscripten.h>

#include <cstdio>

#include "platform/web_input.h"
#include "shell/program.h"

EM_JS(void, tell_page_run_ended, (int status), {
    if (Module.on_run_ended) Module.on_run_ended(status);
});

int main(int argc, char** argv)
{
    const int status = run_program(argc, argv);
    std::fflush(stdout);
    std::fflush(stderr);
    // The run is over, as a process would be: the canvas's listeners go, and
    // the page's keys are the page's again.
    stop_reading_input();
    glfwTerminate();
    tell_page_run_ended(status);
    return status;
}
