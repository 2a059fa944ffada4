#pragma once
// What the launcher's tests share: real temporary folders, the configuration folder
// pointed at them, and a platform that records instead of opening or showing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main_windows.hpp"

#ifdef _WIN32
#include "platform_windows.hpp"
#else
#include "platform_linux.hpp"
#endif

namespace launcher::testing {

namespace fs = std::filesystem;
using namespace std::string_literals;

#ifdef _WIN32
using NativePlatform = WindowsPlatform;
#else
using NativePlatform = LinuxPlatform;
#endif

// Paths as the launcher spells them: UTF-8.
std::string utf8(const fs::path& path);
std::string readBytes(const fs::path& path);
void writeBytes(const fs::path& path, std::string_view bytes);
// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder);

// The text that refuses to replace a page the user may have changed.
std::string modifiedMessage(const fs::path& folder);
// The text that refuses a page path the system cannot take.
std::string tooLongMessage(const fs::path& page);

// Defined per platform.
// Points the variable that names the user's configuration folder at a folder.
void setConfigFolder(const fs::path& folder);
// Empties that variable, and what the launcher then says.
void clearConfigFolder();
extern const std::string kNoConfigFolder;
// Whether folders carry owner-only permissions that the tests can check.
extern const bool kFolderModes;
// The longest path the system takes, counted as fs::path's native string counts: bytes
// on Linux, UTF-16 units on Windows.
extern const std::size_t kLongestPath;
// Keeps an existing page from being read as long as the result lives, in a way that
// stops even a user with every permission (the tests may run as root).
std::shared_ptr<void> blockReading(const fs::path& page);

// A fresh folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Records the pages it would open (failing if told so) and the failures it would show.
class RecordingPlatform : public NativePlatform {
 public:
  Outcome openInBrowser(const std::string& path) override;
  void showError(const std::string& text) override;

  std::vector<std::string> opened;
  std::vector<std::string> shown;
  Outcome openFailure;
};

// A configuration folder with a non-ASCII name, so that every path conversion is
// exercised, and a release whose preceding page was "abc".
class Installation : public ::testing::Test {
 protected:
  void SetUp() override;

  TempFolder temp;
  const fs::path config = temp.path() / u8"Données clé";
  const fs::path folder = config / "Varnok24" / "Varnok Compta" / "2.2";
  const fs::path page = folder / "Varnok-Compta.html";
  const std::string pageBytes = "<!doctype html>\r\n<p>Données € \0 fin</p>\n"s;
  const std::string earlierPage = "abc";
  const Release release{pageBytes, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"};
};

}  // namespace launcher::testing
