#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform.hpp"

namespace launcher {

// Texts are UTF-8 inside the launcher and UTF-16 at every Windows call.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

class WindowsPlatform : public Platform {
 public:
  std::string_view separators() const override { return "\\/"; }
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
  // With the shell's "open" verb, that is the default handler for HTML files.
  Outcome openInBrowser(const std::string& path) override;
  void showError(const std::string& text) override;

 protected:
  // ShellExecuteW's result as an unsigned number.
  virtual std::uintptr_t shellExecute(const std::wstring& file);
  virtual void messageBox(const std::wstring& text, const std::wstring& title, unsigned style);
};

}  // namespace launcher
