#include <clocale>

#include "main_windows.hpp"
#include "platform_linux.hpp"

int main() {
  // The system's reasons for failures then come in the user's language.
  std::setlocale(LC_ALL, "");
  launcher::LinuxPlatform platform;
  launcher::main(platform);
  return 0;
}
