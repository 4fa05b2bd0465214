#include <iostream>

#include "assets/embedded_assets.hpp"

int main() {
  std::cout << "torvane: " << torvane::assets::embedded_assets().size() << " assets\n";
  return 0;
}
