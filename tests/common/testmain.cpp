#include "common/testregistry.h"

#include <QtTest>
#include <cstdio>
#include <memory>
#include <vector>

namespace testing_support {
namespace {
struct Entry
{
    const char *name;
    TestFactory factory;
};
std::vector<Entry> &registry()
{
    static std::vector<Entry> entries;
    return entries;
}

int run(const Entry &entry, int argc, char **argv)
{
    std::unique_ptr<QObject> test(entry.factory());
    return QTest::qExec(test.get(), argc, argv);
}
} // namespace

int registerTest(const char *name, TestFactory factory)
{
    registry().push_back({name, std::move(factory)});
    return static_cast<int>(registry().size());
}

// "tst_rooms_ui TestRoomList [options of Qt Test]" runs that class alone (CTest runs each class so); without a
// class name every registered class runs in turn.
int runAll(int argc, char **argv)
{
    if (argc > 1 && argv[1][0] != '-') {
        const char *wanted = argv[1];
        argv[1] = argv[0];
        for (const Entry &entry : registry()) {
            if (qstrcmp(entry.name, wanted) == 0)
                return run(entry, argc - 1, argv + 1) == 0 ? 0 : 1;
        }
        std::fprintf(stderr, "no test class %s in this executable\n", wanted);
        return 2;
    }
    int failures = 0;
    for (const Entry &entry : registry())
        failures += run(entry, argc, argv);
    return failures == 0 ? 0 : 1;
}
} // namespace testing_support
