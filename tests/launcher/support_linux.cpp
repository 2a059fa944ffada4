#include <limits.h>
#include <stdlib.h>

#include "support.hpp"

namespace launcher::testing {

const std::string kNoConfigFolder = "$HOME n\u2019est pas d\u00e9fini.";
const bool kFolderModes = true;
const std::size_t kLongestPath = PATH_MAX - 1;

void setConfigFolder(const fs::path& folder) { ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1); }

void clearConfigFolder() {
  ::setenv("XDG_CONFIG_HOME", "", 1);
  ::setenv("HOME", "", 1);
}

// A symbolic link to itself: opening it fails with a loop error, even for root.
std::shared_ptr<void> blockReading(const fs::path& page) {
  fs::remove(page);
  fs::create_symlink(page.filename(), page);
  return nullptr;
}

}  // namespace launcher::testing
