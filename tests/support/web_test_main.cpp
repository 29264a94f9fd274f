// The web build's test runner. A test that pauses puts main's stack aside
// while node waits, and main's return value then reaches nobody: the status
// goes to exit itself.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    std::exit(RUN_ALL_TESTS());
}
