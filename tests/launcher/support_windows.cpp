#include <windows.h>

#include "support.hpp"

namespace launcher::testing {

const std::string kNoConfigFolder = "%AppData% is not defined";
const bool kFolderModes = false;
const std::size_t kLongestPath = MAX_PATH - 1;

void setConfigFolder(const fs::path& folder) { SetEnvironmentVariableW(L"AppData", folder.c_str()); }

void clearConfigFolder() { SetEnvironmentVariableW(L"AppData", L""); }

// Held open without any sharing: every other opening fails until it is closed.
std::shared_ptr<void> blockReading(const fs::path& page) {
  const HANDLE file = CreateFileW(page.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  return {file, CloseHandle};
}

}  // namespace launcher::testing
