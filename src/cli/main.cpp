#include <cstdio>

int main() {
  std::puts("clipweaver-cli");
  return 0;
}
