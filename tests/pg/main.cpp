// The test program's entry: runs the tests, or a station role when started as one.
#include "tests/files/station.h"

int main(int argc, char** argv) { return station::Main(argc, argv); }
