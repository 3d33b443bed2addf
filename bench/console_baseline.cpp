// The least a console program of Windows does: it starts, prints "ok." and
// ends; the baseline of a windowless kavelin.com start under Wine.
#include <cstdio>

int main() {
  std::puts("ok.");
  return 0;
}
