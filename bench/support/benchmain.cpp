/*
 * Gives the benchmark programs a common main: it turns their own flags into environment variables,
 * passes the remaining arguments to the application and to Google Benchmark, runs, and reports
 * exceptions as exit code 1. The variables are set first, so application and benchmarks start with
 * them in place.
 */
#include "bench/support/benchmain.h"

#include "client/data/db/dberror.h"
#include "tests/support/testdb.h"

#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstring>
#include <exception>

namespace BenchMain {

int run(int argc, char **argv, const Options &options)
{
    std::vector<std::pair<const char *, const char *>> taken = {{"--backend=", "PELDA_TEST_BACKEND"}};
    taken.insert(taken.end(), options.envArguments.begin(), options.envArguments.end());
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        bool used = false;
        for (const auto &[prefix, variable] : taken) {
            const size_t length = std::strlen(prefix);
            // With --backend=sqlite the text after the prefix, sqlite, becomes the value. Index 0
            // is the program name and is passed on.
            if (i > 0 && std::strncmp(argv[i], prefix, length) == 0) {
                qputenv(variable, argv[i] + length);
                used = true;
                break;
            }
        }
        if (!used)
            args.push_back(argv[i]);
    }
    // Applies when neither flag nor environment named a backend.
    if (qEnvironmentVariableIsEmpty("PELDA_TEST_BACKEND"))
        qputenv("PELDA_TEST_BACKEND", "sqlite");
    // QCoreApplication keeps a reference to the count, so count and args have to outlive app.
    int count = int(args.size());
    const std::unique_ptr<QCoreApplication> app = options.application ? options.application(count, args.data())
                                                                       : std::make_unique<QCoreApplication>(count, args.data());
    benchmark::Initialize(&count, args.data());
    std::printf("backend: %s\n", qPrintable(TestDb::backendName()));
    try {
        if (options.run)
            options.run();
        else
            benchmark::RunSpecifiedBenchmarks();
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(e.statement()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

}
