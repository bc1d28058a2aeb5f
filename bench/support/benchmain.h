#pragma once

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The start and end every database benchmark program shares: --backend=sqlite|pg picks the
// database (PELDA_TEST_BACKEND, SQLite when neither is given), the rest of the arguments go
// to Google Benchmark, the back end is printed, and a database error stops the run with its
// message and statement.
namespace BenchMain {

struct Options {
    // Makes the application object; by default a QCoreApplication. Benchmarks that drive
    // windows make a QApplication (this library stays without widgets).
    std::function<std::unique_ptr<QCoreApplication>(int &argc, char **argv)> application;
    // Further "--name=" arguments taken off the command line into an environment variable.
    std::vector<std::pair<const char *, const char *>> envArguments;
    // Runs the benchmarks; by default the ones registered with BENCHMARK. A program that
    // must set things up between start and run (or register benchmarks then) brings its own.
    std::function<void()> run;
};

int run(int argc, char **argv, const Options &options = {});

}
