// The program of a floor check: it does nothing, it only has to link (tests/CMakeLists.txt).
int main() { return 0; }
