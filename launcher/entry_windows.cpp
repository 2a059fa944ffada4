/*
 * Starts the launcher as a windowed Windows program with a WindowsPlatform.
 */
#include <windows.h>

#include "main_windows.hpp"
#include "platform_windows.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  launcher::WindowsPlatform platform;
  launcher::main(platform);
  return 0;
}
