// Lets CMake build the shared precompiled header (a target needs a source).
