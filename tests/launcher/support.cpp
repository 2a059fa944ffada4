/*
 * Gives the launcher's tests byte-exact file helpers, the expected error texts and a recording
 * platform. Before an Installation test's body runs, its fresh temporary folder exists and the
 * configuration variable points inside it.
 */
#include "support.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace launcher::testing {

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  // Copied unit by unit, because a char8_t string does not convert to std::string.
  return {text.begin(), text.end()};
}

std::string readBytes(const fs::path& path) {
  // Binary mode keeps "\r\n" as two bytes on Windows too.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& path, std::string_view bytes) {
  // Replaces existing content; the temporary stream closes when this statement ends.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(utf8(entry.path().filename()));
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string modifiedMessage(const fs::path& folder) {
  return "Le fichier local a été modifié. Ferme les fenêtres de Varnok Compta et renomme le fichier dans le dossier " +
         utf8(folder) + " avant de relancer l\u2019application.";
}

std::string tooLongMessage(const fs::path& page) {
  return "Chemin trop long pour le syst\u00e8me : \u00ab " + utf8(page) + " \u00bb.";
}

TempFolder::TempFolder() {
  std::random_device random;
  path_ = fs::temp_directory_path() / ("varnok-launcher-test-" + std::to_string(random()) + std::to_string(random()));
  fs::create_directory(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload reports a failed removal without throwing, which in a destructor would
  // end the test run.
  fs::remove_all(path_, ignored);
}

Outcome RecordingPlatform::openInBrowser(const std::string& path) {
  opened.push_back(path);
  return openFailure;
}

void RecordingPlatform::showError(const std::string& text) { shown.push_back(text); }

void Installation::SetUp() {
  // Creates only this level: folder and page do not exist yet.
  fs::create_directory(config);
  setConfigFolder(config);
}

}  // namespace launcher::testing
