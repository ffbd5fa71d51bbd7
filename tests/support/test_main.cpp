// The main function of test programs whose folder's tests are compiled
// together: it runs the test the program was built for.
#include "support/test_registry.h"

#include <cstdio>
#include <map>
#include <string>

// Defined per program: the CTest name of the test it runs.
extern const char qelTestEntry[];

namespace qel::test {
namespace {

std::map<std::string, TestMain>& registry()
{
    static std::map<std::string, TestMain> tests;
    return tests;
}

}  // namespace

bool registerTestMain(const char* name, TestMain main)
{
    registry()[name] = main;
    return true;
}

}  // namespace qel::test

int main(int argc, char** argv)
{
    const auto& tests = qel::test::registry();
    const auto it = tests.find(qelTestEntry);
    if (it == tests.end()) {
        std::fprintf(stderr, "no test named %s in this program\n", qelTestEntry);
        return 2;
    }
    return it->second(argc, argv);
}
