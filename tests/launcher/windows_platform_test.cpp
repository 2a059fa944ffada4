// What only the Windows platform does: the shell's result, the message box with its
// title, style and UTF-16 text, and what it does with pipes and devices.
#include <windows.h>

#include <chrono>
#include <future>

#include "support.hpp"

namespace launcher::testing {
namespace {

struct Box {
  std::wstring text, title;
  unsigned style;
};

// The real Windows platform, with the shell and the message box recorded.
class Shell : public WindowsPlatform {
 public:
  explicit Shell(std::uintptr_t result) : result_(result) {}
  std::vector<std::wstring> files;
  std::vector<Box> boxes;

 protected:
  std::uintptr_t shellExecute(const std::wstring& file) override {
    files.push_back(file);
    return result_;
  }
  void messageBox(const std::wstring& text, const std::wstring& title, unsigned style) override {
    boxes.push_back({text, title, style});
  }

 private:
  std::uintptr_t result_;
};

void expectOneBox(const Shell& shell, const std::wstring& text) {
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_EQ(shell.boxes[0].text, text);
  EXPECT_EQ(shell.boxes[0].title, L"Varnok Compta 2.2");
  EXPECT_EQ(shell.boxes[0].style, 0x10u);
}

// A relative %AppData% would put the page wherever the launcher was started from.
TEST(WindowsConfigFolder, TakesOnlyAnAbsoluteAppData) {
  struct Case {
    const wchar_t* value;
    bool absolute;
  };
  const Case cases[] = {
      {L"C:\\Users\\Zineb\\AppData\\Roaming", true},
      {L"d:/profils/r\u00e9glages", true},
      {L"\\\\serveur\\partage", true},
      {L"\\\\serveur\\partage\\Zineb\\AppData", true},
      {L"", false},
      {L"AppData\\Roaming", false},
      {L".\\Roaming", false},
      {L"..\\Roaming", false},
      {L"C:", false},
      {L"C:Roaming", false},
      {L"\\Users\\Zineb", false},
      {L"1:\\Roaming", false},
      {L"\\\\serveur", false},
      {L"\\\\serveur\\", false},
      {L"\\\\\\partage", false},
  };
  for (const Case& c : cases) {
    const std::string value = narrow(c.value);
    SCOPED_TRACE(value);
    SetEnvironmentVariableW(L"AppData", c.value);
    const Result<std::string> folder = WindowsPlatform().configFolder();
    EXPECT_EQ(folder.ok() ? folder.value() : folder.failure().text, c.absolute ? value : "%AppData% is not defined");
  }
}

using WindowsMain = Installation;

TEST_F(WindowsMain, OpensWhenTheShellResultIsAbove32AndElseShowsOneBox) {
  struct Case {
    std::uintptr_t result;
    bool opens;
  };
  for (const Case& c : {Case{0, false}, Case{2, false}, Case{31, false}, Case{32, false}, Case{33, true},
                        Case{42, true}}) {
    SCOPED_TRACE(c.result);
    Shell shell(c.result);
    main(shell, release);
    EXPECT_EQ(shell.files, std::vector<std::wstring>{page.wstring()});
    if (c.opens) {
      EXPECT_TRUE(shell.boxes.empty());
    } else {
      expectOneBox(shell, L"Windows n\u2019a pas pu ouvrir le fichier dans le navigateur par d\u00e9faut.");
    }
  }
}

TEST_F(WindowsMain, ShowsAFailureOfPrepareInOneBoxWithoutOpening) {
  fs::create_directories(folder);
  writeBytes(page, "edited by the user");
  Shell shell(42);
  main(shell, release);
  EXPECT_TRUE(shell.files.empty());
  expectOneBox(shell, L"Le fichier local a \u00e9t\u00e9 modifi\u00e9. Ferme les fen\u00eatres de Varnok Compta et renomme "
                      L"le fichier dans le dossier " +
                          folder.wstring() + L" avant de relancer l\u2019application.");

  clearConfigFolder();
  Shell unconfigured(42);
  main(unconfigured, release);
  EXPECT_TRUE(unconfigured.files.empty());
  expectOneBox(unconfigured, L"%AppData% is not defined");
}

// Reading a pipe would wait for its writer, and a device may never end: both are
// refused before anything is read. The pipe's writer is this test, which never writes.
TEST(WindowsReadFile, RefusesPipesAndDevicesWithoutWaiting) {
  const std::wstring pipe = L"\\\\.\\pipe\\varnok-launcher-test-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE writer = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  const std::shared_ptr<void> closing(writer, CloseHandle);
  for (const std::string& path : {"NUL"s, narrow(pipe)}) {
    SCOPED_TRACE(path);
    std::future<ReadResult> reading = std::async(std::launch::async, [&] { return WindowsPlatform().readFile(path, 10); });
    if (reading.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      ADD_FAILURE() << "the read waited on the pipe";
      DisconnectNamedPipe(writer);  // lets the read end, so that the test can
    }
    const ReadResult read = reading.get();
    EXPECT_EQ(read.status, ReadResult::Status::Failed);
    EXPECT_EQ(read.failure.text, "Impossible de lire le fichier \u00ab " + path + " \u00bb : ce n\u2019est pas un fichier ordinaire.");
  }
}

}  // namespace
}  // namespace launcher::testing
