// What only the Linux platform does: where the configuration folder is, and the
// programs it starts to open the page and to show a failure.
#include <stdlib.h>

#include <optional>

#include "support.hpp"

namespace launcher::testing {
namespace {

// Sets an environment variable, or removes it, until the end of the scope.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    set(value);
  }
  ~Variable() { set(old_ ? old_->c_str() : nullptr); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  void set(const char* value) { value ? ::setenv(name_, value, 1) : ::unsetenv(name_); }
  const char* name_;
  std::optional<std::string> old_;
};

TEST(LinuxConfigFolder, FollowsXdgConfigHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    Result<std::string> expected;
  };
  const Case cases[] = {
      {"/srv/réglages", "/home/u", "/srv/réglages"s},
      {nullptr, "/home/u", "/home/u/.config"s},
      {"", "/home/u", "/home/u/.config"s},
      {"relative/config", "/home/u", "/home/u/.config"s},
      {"", "", Failure{"$HOME is not defined"}},
      {nullptr, nullptr, Failure{"$HOME is not defined"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    Variable xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
    const Result<std::string> folder = LinuxPlatform().configFolder();
    ASSERT_EQ(folder.ok(), c.expected.ok());
    EXPECT_EQ(folder.ok() ? folder.value() : folder.failure().text,
              c.expected.ok() ? c.expected.value() : c.expected.failure().text);
  }
}

// Programs on a PATH of their own that record their arguments and exit with a chosen status.
class Programs : public ::testing::Test {
 protected:
  void add(const std::string& name, int status) {
    writeBytes(bin / name, "#!/bin/sh\nprintf '%s\\000' \"$@\" > \"$0.arguments\"\nexit " + std::to_string(status) + "\n");
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  // Each run's arguments, or nothing when the program did not run.
  std::optional<std::vector<std::string>> argumentsOf(const std::string& name) {
    if (!fs::exists(bin / (name + ".arguments"))) return std::nullopt;
    std::vector<std::string> arguments;
    const std::string recorded = readBytes(bin / (name + ".arguments"));
    for (std::size_t start = 0, end; (end = recorded.find('\0', start)) != std::string::npos; start = end + 1)
      arguments.push_back(recorded.substr(start, end - start));
    return arguments;
  }

  Programs() { fs::create_directory(bin); }

  TempFolder temp;
  const fs::path bin = temp.path() / "bin";
  Variable path{"PATH", bin.c_str()};
};

TEST_F(Programs, OpenInBrowserRunsXdgOpenWithoutAShellAndNeedsItsSuccess) {
  struct Case {
    std::optional<int> status;  // none: not installed
    bool opens;
  };
  const std::string page = utf8(temp.path() / "a b'c\"$(false);`x`.html");
  for (const Case& c : {Case{0, true}, Case{4, false}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.status ? std::to_string(*c.status) : "not installed");
    fs::remove(bin / "xdg-open");
    fs::remove(bin / "xdg-open.arguments");
    if (c.status) add("xdg-open", *c.status);
    const Outcome failed = LinuxPlatform().openInBrowser(page);
    EXPECT_EQ(failed.has_value(), !c.opens);
    if (failed) {
      EXPECT_EQ(failed->text, "Le syst\u00e8me n\u2019a pas pu ouvrir le fichier dans le navigateur par d\u00e9faut.");
    }
    if (c.status) {
      EXPECT_EQ(argumentsOf("xdg-open"), std::vector<std::string>{page});
    }
  }
}

TEST_F(Programs, ShowErrorWritesStandardErrorAndUsesADialogWhenADisplayIsSet) {
  struct Case {
    const char* display;
    const char* wayland;
    bool zenityInstalled, dialog;
  };
  const std::string text = "Échec <b>&amp; fin\nseconde ligne.";
  for (const Case& c : {Case{":7", nullptr, true, true}, Case{nullptr, "wayland-0", true, true},
                        Case{nullptr, nullptr, true, false}, Case{"", "", true, false},
                        Case{":7", nullptr, false, false}}) {
    SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-"));
    fs::remove_all(bin);
    fs::create_directory(bin);
    if (c.zenityInstalled) add("zenity", 0);
    Variable display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", c.wayland);

    ::testing::internal::CaptureStderr();
    LinuxPlatform().showError(text);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), text + "\n");
    if (c.dialog) {
      EXPECT_EQ(argumentsOf("zenity"), (std::vector<std::string>{"--error", "--no-markup",
                                                                 "--title=Varnok Compta 2.2", "--text=" + text}));
    } else {
      EXPECT_EQ(argumentsOf("zenity"), std::nullopt);
    }
  }
}

}  // namespace
}  // namespace launcher::testing
