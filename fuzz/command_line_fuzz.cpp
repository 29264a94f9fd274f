// Any bytes as a command line: split at NUL bytes into the arguments after
// the program's name and parsed as the entry point parses them.
#include <string>
#include <vector>

#include "shell/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> words{"tarnwick"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    if (size > 0) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    run_options options;
    std::string error;
    parse_options(int(words.size()), argv.data(), options, error);
    return 0;
}
