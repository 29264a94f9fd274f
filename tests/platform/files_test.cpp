// Where the program finds its data without --data.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/platform.h"
#include "test_support.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// Runs each case in a folder of its own as the current directory.
class data_folder_test : public ::testing::Test {
protected:
    void SetUp() override { kept = std::filesystem::current_path(); }
    void TearDown() override { std::filesystem::current_path(kept); }
    std::filesystem::path kept;
};

}  // namespace

TEST_F(data_folder_test, a_folder_holds_data_when_it_has_map_or_a_bmp_folder)
{
    struct case_t {
        const char* name;
        bool folder;  // a folder of that name, or a file
        bool holds;
    };
    const case_t cases[] = {{"map", true, true},       {"bmp_land", true, true}, {"bmp_", true, true},
                            {"map", false, false},     {"bmp_land", false, false}, {"xbmp_land", true, false},
                            {"bmp", true, false},      {"maps", true, false},    {"BMP_LAND", true, false}};
    for (const case_t& c : cases) {
        scratch_folder folder;
        if (c.folder)
            std::filesystem::create_directories(folder.path() / c.name);
        else
            folder.write(c.name, "x");
        EXPECT_EQ(holds_data(folder.path().string()), c.holds) << c.name << (c.folder ? " folder" : " file");
        std::filesystem::current_path(folder.path());
        // The current directory when it holds data, otherwise the folder of
        // the program (here the test binary's, which holds none, with no
        // installed data beside it).
        EXPECT_EQ(default_data_folder(), c.holds ? std::string(".") : std::string(executable_folder()))
            << c.name << (c.folder ? " folder" : " file");
    }
}

#ifndef _WIN32
// A program started with its standard input closed gets descriptor 0 for the
// first file it opens; that is a file like any other.
TEST(open_data_file, opens_a_file_as_descriptor_zero_when_standard_input_is_closed)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tarnwick_descriptor_zero.txt";
    std::FILE* made = std::fopen(path.c_str(), "wb");
    ASSERT_NE(made, nullptr);
    std::fputs("x", made);
    std::fclose(made);
    const int kept_input = dup(0);
    ASSERT_GE(kept_input, 0);
    close(0);
    std::FILE* file = open_data_file(path.string());
    const int descriptor = file ? fileno(file) : -1;
    const int first = file ? std::fgetc(file) : EOF;
    if (file) std::fclose(file);
    dup2(kept_input, 0);
    close(kept_input);
    std::filesystem::remove(path);
    EXPECT_EQ(descriptor, 0);
    EXPECT_EQ(first, 'x');
}
#endif
