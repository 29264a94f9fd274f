// The entry point of the page's program. The page turns its address into
// the command line (Module.arguments) and is told how the run ended, to show
// it with the run's outputs.
#include <emscripten.h>

#include <cstdio>

#include "platform/web_input.h"
#include "shell/program.h"

// The run is over, as a process would be: the keys GLFW's listeners kept
// from the page (Tab, Backspace) are the page's again. (glfwTerminate would
// also shrink the canvas to one pixel; the last picture stays instead.)
EM_JS(void, give_keys_back_to_page, (), {
    if (typeof GLFW === "undefined" || !GLFW.windows) return;
    window.removeEventListener("keydown", GLFW.onKeydown, true);
    window.removeEventListener("keypress", GLFW.onKeyPress, true);
    window.removeEventListener("keyup", GLFW.onKeyup, true);
});

EM_JS(void, tell_page_run_ended, (int status), {
    if (Module.on_run_ended) Module.on_run_ended(status);
});

int main(int argc, char** argv)
{
    const int status = run_program(argc, argv);
    std::fflush(stdout);
    std::fflush(stderr);
    stop_reading_input();
    give_keys_back_to_page();
    tell_page_run_ended(status);
    return status;
}
