#pragma once

// The area's test classes share one program, so QTEST_MAIN, QTEST_GUILESS_MAIN and
// QTEST_APPLESS_MAIN make the same function Qt's macro makes, under a file-local name,
// and register it as PELDA_TEST_NAME (the ctest name) instead of defining main().
#include "tests/support/testregistry.h"

#ifndef PELDA_TEST_NAME
#  define PELDA_TEST_NAME __FILE__
#endif

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...) \
namespace { \
int peldaTestMain(int argc, char *argv[]) \
{ \
    TESTLIB_SELFCOVERAGE_START(#TestObject) \
    QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
    __VA_ARGS__ \
    TestObject tc; \
    QTEST_SET_MAIN_SOURCE_PATH \
    return QTest::qExec(&tc, argc, argv); \
} \
const ::pelda::testing::TestRegistration peldaTestRegistration(PELDA_TEST_NAME, &peldaTestMain); \
}
