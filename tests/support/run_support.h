#pragma once
// Whole runs of the program, as a user or a script would start them: a
// folder of the test's own, the program run through the shell, its files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

struct run_result {
    int status;
    std::string out;
    std::string err;
};

// The whole number that follows the first occurrence of key in a report, or
// -1 if the key is not there.
int report_number(const std::string& report, const std::string& key);
std::string read_file(const std::filesystem::path& path);
// A report without its timing figures, which differ from run to run.
std::string without_timing(const std::string& report);
// A recording's event lines, without its comments.
std::string events_of(const std::string& recording);

class run_test : public ::testing::Test {
protected:
    std::filesystem::path folder;
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path file(const std::string& name) const { return folder / name; }
    void write(const std::string& name, const std::string& text) const;
    // The program with these arguments, standard output and error kept.
    run_result run(const std::string& arguments, const std::string& environment = "") const;
    // A bash command line (the program is $TARNWICK in it), run in the
    // test's folder, its exit status and output kept.
    run_result run_in_bash(const std::string& command) const;
    std::string data() const { return " --data " + (folder / "data").string(); }
};
