// Nothing runs here: linked with one floor whole and the floors below it,
// this program exists only if that floor calls nothing above (src/CMakeLists.txt).
int main() { return 0; }
