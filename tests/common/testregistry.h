#pragma once

#include <QObject>
#include <functional>

// Several Qt Test classes share one executable per subsystem. Each test file registers its class with
// LANTING_TEST(Class) on a line of its own; CMake finds these lines and makes one CTest entry per class, which
// runs the executable with the class name (testmain.cpp).
namespace testing_support {
using TestFactory = std::function<QObject *()>;
int registerTest(const char *name, TestFactory factory);
} // namespace testing_support

#define LANTING_TEST(Class)                                                                                            \
    static const int lantingTestRegistration_##Class = testing_support::registerTest(#Class, [] { return new Class; });
