#pragma once

// Every test class of an area is linked into one program; each class's QTEST_*MAIN is
// compiled under a name of its own (see pelda_add_test) and registered here, and the
// program runs the one class its first argument names.
namespace pelda::testing {

using TestMain = int (*)(int argc, char **argv);

struct TestRegistration
{
    TestRegistration(const char *name, TestMain main);
};

} // namespace pelda::testing
