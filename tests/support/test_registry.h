#pragma once

// Tests of one folder are compiled together and linked into each of the
// folder's test programs; each program runs its own test, found by name.
namespace qel::test {

using TestMain = int (*)(int argc, char** argv);

// Records the main function of the test registered with CTest as name.
bool registerTestMain(const char* name, TestMain main);

}  // namespace qel::test
