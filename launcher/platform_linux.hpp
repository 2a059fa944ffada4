#pragma once
#include <string>
#include <vector>

#include "platform.hpp"

namespace launcher {

class LinuxPlatform : public Platform {
 public:
  // How a started program ended: its exit status, the signal that stopped it, or the
  // system's error code when it could not be started or waited for.
  struct Ending {
    enum class Kind { Exited, Signalled, Failed };
    Kind kind;
    int code;
  };

  std::string_view separators() const override { return "/"; }
  bool pathFits(std::string_view path) const override;
  Result<std::string> configFolder() override;
  bool isFolder(const std::string& path) override;
  Outcome makeFolder(const std::string& path) override;
  ReadResult readFile(const std::string& path, std::size_t limit) override;
  Result<std::string> sha256(std::string_view bytes) override;
  Result<std::string> randomBytes(std::size_t count) override;
  CreateResult createNew(const std::string& path) override;
  Outcome write(const OpenFile& file, std::string_view bytes) override;
  Outcome close(const OpenFile& file) override;
  void remove(const std::string& path) override;
  Outcome renameReplacing(const std::string& from, const std::string& to) override;
  // Through xdg-open, which picks the user's default browser.
  Outcome openInBrowser(const std::string& path) override;
  // Always on standard error, and in a dialog when one can be shown.
  void showError(const std::string& text) override;

 protected:
  // Starts a program found on PATH, without a shell, and waits for it.
  virtual Ending run(const std::vector<std::string>& arguments);
};

}  // namespace launcher
