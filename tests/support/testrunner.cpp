#include "testregistry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace pelda::testing {

namespace {

std::map<std::string, TestMain> &registry()
{
    static std::map<std::string, TestMain> tests;
    return tests;
}

} // namespace

TestRegistration::TestRegistration(const char *name, TestMain main)
{
    registry().emplace(name, main);
}

} // namespace pelda::testing

// tests_AREA NAME [Qt Test arguments...]: runs the test class registered as NAME in this
// process, as its own program did before the area's tests shared one.
int main(int argc, char **argv)
{
    const auto &tests = pelda::testing::registry();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "usage: %s TEST [test arguments]\ntests in this program:\n", argv[0]);
        for (const auto &[name, main] : tests)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }

    // The test sees itself as the program NAME beside this one, so the application name
    // (and with it settings and standard paths) stays the test's own.
    std::string self = argv[0];
    const auto slash = self.rfind('/');
    self = (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + found->first;
    std::vector<char *> args;
    args.push_back(self.data());
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return found->second(static_cast<int>(args.size()) - 1, args.data());
}
