/*
 * Test helpers that start the built program as a separate process through the shell and read back
 * what it leaves. run_test gives each test an empty folder of its own in SetUp and removes it in
 * TearDown. run and run_in_bash send the command's standard output and error to out.txt and
 * err.txt in that folder and read both back once std::system returns, so each run overwrites those
 * two files. The free functions pick figures out of report text, or strip parts from report and
 * recording text.
 */
#include "run_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

int report_number(const std::string& report, const std::string& key)
{
    // Only the first match counts, and atoi stops at the first non-digit: key "\"last_frame\": "
    // in "\"last_frame\": 42," gives 42. A key followed by no digits gives 0, not -1.
    const size_t at = report.find(key);
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + key.size());
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string without_timing(const std::string& report)
{
    // An entry is removed only when ", " follows it, so a timing entry that closes its object
    // stays in the text.
    static const std::regex timing(
        R"re("(wall_seconds|fps)": [^,]*, |"(frame_ms|slowest_frame|resident_kib)": \{[^}]*\}, )re");
    return std::regex_replace(report, timing, "");
}

std::string events_of(const std::string& recording)
{
    std::istringstream lines(recording);
    std::string line, events;
    while (std::getline(lines, line))
        if (line.rfind("#", 0) != 0) events += line + "\n";
    return events;
}

void run_test::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process number keeps runs of the suite side by side apart.
    folder = fs::temp_directory_path() / ("tarnwick_run_" + std::to_string(getpid()) + "_" + info->name());
    // Clears anything left under the same process number and test name before the folder is
    // rebuilt. The data subfolder is what data() points the program at.
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
}

void run_test::TearDown()
{
    fs::remove_all(folder);
}

void run_test::write(const std::string& name, const std::string& text) const
{
    std::ofstream(file(name)) << text;
}

namespace {

run_result finished(int raw, const fs::path& out, const fs::path& err)
{
    // A program that a signal killed inside a bash script reaches this point as bash's own exit
    // status, such as 137 after kill -9. The value -1 appears only when the shell itself did not
    // exit normally.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
}

}  // namespace

run_result run_test::run(const std::string& arguments, const std::string& environment) const
{
    // The environment text goes before the program, as in "VAR=1 prog args"; an empty one leaves
    // only a harmless leading space. Input comes from /dev/null, so the program never waits on a
    // terminal.
    const std::string command = environment + " " + TARNWICK_EXE + " " + arguments + " >" +
                                file("out.txt").string() + " 2>" + file("err.txt").string() + " </dev/null";
    return finished(std::system(command.c_str()), file("out.txt"), file("err.txt"));
}

run_result run_test::run_in_bash(const std::string& command) const
{
    // The script exits with 99 if it cannot enter the folder, so its commands never run elsewhere.
    write("command.sh", "cd '" + folder.string() + "' || exit 99\nTARNWICK='" + TARNWICK_EXE + "'\n" + command + "\n");
    const std::string line = "bash " + file("command.sh").string() + " >" + file("out.txt").string() + " 2>" +
                             file("err.txt").string() + " </dev/null";
    return finished(std::system(line.c_str()), file("out.txt"), file("err.txt"));
}
