// A DLL that stands for one planted beside the program: the tests build it
// into the test program's own folder and check that the program never loads
// it by name once the search is restricted.
extern "C" __declspec(dllexport) int Planted() { return 42; }
