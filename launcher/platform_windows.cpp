/*
 * Carries out the launcher's file, digest, random, browser and message operations with the Win32
 * and CNG calls. Paths and texts go through widen on their way to the system, and its messages and
 * folder names come back through narrow. File errors take their reason from GetLastError, CNG
 * errors from the NTSTATUS returned, and the browser start from a plain number. A new file passes
 * through createNew, write, close and renameReplacing, with OpenFile holding its handle as an
 * integer.
 */
#include "platform_windows.hpp"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <cstdio>

#include "failure_text.hpp"
#include "main_windows.hpp"

namespace launcher {

namespace {

// Shown as it stands, without systemFailure, so it brings its own full stop.
constexpr std::string_view kOpenFailure = "Windows n’a pas pu ouvrir le fichier dans le navigateur par défaut.";
constexpr unsigned kErrorBox = 0x10;  // MB_OK | MB_ICONERROR
// Reads and writes go in pieces of at most 1048576 bytes, because ReadFile and WriteFile take a
// 32-bit count while sizes here may be 64-bit.
constexpr DWORD kChunk = 1 << 20;

std::string systemReason(DWORD code) {
  wchar_t* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
  // the pointer, hence the cast of the pointer's own address. Inserts are ignored because some
  // messages hold placeholders such as %1, for which there are no arguments here.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // No buffer was allocated in this case, so there is nothing to free; code 5 would read "erreur
  // 5".
  if (length == 0) return "erreur " + std::to_string(code);
  // Copied out before LocalFree gives the system's buffer back.
  std::string reason = narrow({text, length});
  LocalFree(text);
  return reason;
}

// The default argument is evaluated at each call, so a caller that omits the code must call this
// directly after the failing system call.
Failure lastFailure(FileOperation operation, std::string_view path, DWORD code = GetLastError()) {
  return fileFailure(operation, path, systemReason(code));
}

Failure cngFailure(std::string_view attempt, NTSTATUS status) {
  char code[16];
  // The status is signed; the cast shows it in its usual form, so -1073741823 reads 0xC0000001.
  // With the terminating zero that takes 11 of the 16 characters.
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
  return systemFailure(attempt, std::string("état NTSTATUS ") + code);
}

bool separator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool driveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// "C:\…" or "C:/…", or a share "\\server\share…" (server and share not empty): a path
// that does not depend on the current drive or folder.
bool absolute(std::wstring_view path) {
  // The third character matters: "C:page" means a place relative to the current folder of drive C,
  // and is refused.
  if (path.size() >= 3 && driveLetter(path[0]) && path[1] == L':' && separator(path[2])) return true;
  if (path.size() < 2 || !separator(path[0]) || !separator(path[1])) return false;
  // The search starts after the two leading separators. In "\\srv\share" it stops at index 5, and
  // index 6 begins the share, so the path is accepted. "\\srv" has no further separator, and in
  // "\\\share" the search stops at index 2, which means an empty server; both are refused.
  const std::size_t serverEnd = path.find_first_of(L"\\/", 2);
  return serverEnd != std::wstring_view::npos && serverEnd > 2 && serverEnd + 1 < path.size() &&
         !separator(path[serverEnd + 1]);
}

HANDLE handleOf(const OpenFile& file) { return reinterpret_cast<HANDLE>(file.handle); }

ReadResult readOpened(HANDLE file, const std::string& path, std::size_t limit) {
  ReadResult result{ReadResult::Status::Read, {}, {}};
  std::string buffer(kChunk, '\0');
  while (result.bytes.size() < limit) {
    // For a limit of 3000001 bytes and full reads, the requests are 1048576, 1048576 and 902849
    // bytes.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(kChunk, limit - result.bytes.size()));
    DWORD count = 0;
    if (!ReadFile(file, buffer.data(), wanted, &count, nullptr))
      return {ReadResult::Status::Failed, {}, lastFailure(FileOperation::Read, path)};
    // A read that succeeds with no bytes marks the end of the file.
    if (count == 0) break;
    result.bytes.append(buffer, 0, count);
  }
  return result;
}

// Only a file on disk is read: a pipe or a device may block or never end. A folder is
// not even opened, since CreateFileW opens one only when asked for backup semantics.
ReadResult readDiskFile(HANDLE file, const std::string& path, std::size_t limit) {
  if (GetFileType(file) != FILE_TYPE_DISK) return {ReadResult::Status::Failed, {}, notAFileFailure(path)};
  return readOpened(file, path, limit);
}

}  // namespace

std::wstring widen(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  // The first call, given no buffer, only returns the length needed; the second fills the string.
  // As the size is passed explicitly, no terminating zero is counted. An empty text gives length 0
  // and stays empty.
  std::wstring text(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), static_cast<int>(text.size()));
  return text;
}

std::string narrow(std::wstring_view utf16) {
  const int size = static_cast<int>(utf16.size());
  // Measures, then fills, like widen. The lengths differ between the two forms: "é" is one UTF-16
  // unit but two bytes here.
  std::string text(WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
  return text;
}

// The launcher adds no long-path prefix, so MAX_PATH applies: UTF-16 units, the
// terminating zero included.
bool WindowsPlatform::pathFits(std::string_view path) const { return widen(path).size() < MAX_PATH; }

Result<std::string> WindowsPlatform::configFolder() {
  // This call counts the terminating zero and the next one does not: for "C:\Roam" they return 8
  // and 7, so the resize drops the extra character. When the variable is unset both return 0, and
  // the empty value is then refused by absolute.
  std::wstring value(GetEnvironmentVariableW(L"AppData", nullptr, 0), L'\0');
  value.resize(GetEnvironmentVariableW(L"AppData", value.data(), static_cast<DWORD>(value.size())));
  // A relative value would put the page wherever the launcher was started from.
  if (!absolute(value)) return Failure{"%AppData% is not defined"};
  return narrow(value);
}

bool WindowsPlatform::isFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widen(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit included, so it must be ruled out
  // before that bit is tested.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

Outcome WindowsPlatform::makeFolder(const std::string& path) {
  // The folder inherits the roaming profile's access rights, which are the owner's.
  if (CreateDirectoryW(widen(path).c_str(), nullptr)) return std::nullopt;
  // Saved first, because the system call inside isFolder can change the last error.
  const DWORD code = GetLastError();
  // Something that exists under this name is fine only if it is a folder: a file here
  // is what stops the creation, so this level is the one to name.
  if (code == ERROR_ALREADY_EXISTS && isFolder(path)) return std::nullopt;
  return lastFailure(FileOperation::CreateFolder, path, code);
}

ReadResult WindowsPlatform::readFile(const std::string& path, std::size_t limit) {
  // Sharing only reads means that no other program can write to the file while it is read, and
  // that the opening fails if one already has it open for writing.
  const HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // A missing parent folder counts as a missing file too. Any other error, such as a refused
    // access, stops prepare, so a page that could not be read is not replaced.
    const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    return {missing ? ReadResult::Status::Missing : ReadResult::Status::Failed, {},
            lastFailure(FileOperation::Read, path, code)};
  }
  // A read failure already holds its text when this returns, so CloseHandle cannot disturb the
  // reason.
  ReadResult result = readDiskFile(file, path, limit);
  CloseHandle(file);
  return result;
}

Result<std::string> WindowsPlatform::sha256(std::string_view bytes) {
  constexpr std::string_view kAttempt = "Impossible de calculer l’empreinte SHA-256";
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  if (!BCRYPT_SUCCESS(status)) return cngFailure(kAttempt, status);
  // BCryptHash wants an output of exactly the digest's length, 32 bytes for SHA-256.
  std::string digest(32, '\0');
  // The cast only suits the parameter type; the input is read, not changed.
  status = BCryptHash(algorithm, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                      static_cast<ULONG>(bytes.size()), reinterpret_cast<PUCHAR>(digest.data()),
                      static_cast<ULONG>(digest.size()));
  // Closed before the status is looked at, so the provider is released on failure as well.
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!BCRYPT_SUCCESS(status)) return cngFailure(kAttempt, status);
  return digest;
}

Result<std::string> WindowsPlatform::randomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  // The null algorithm handle is allowed only together with this flag. The call fills the whole
  // buffer or fails, so no loop is needed.
  const NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(count),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (!BCRYPT_SUCCESS(status)) return cngFailure("Impossible d’obtenir des octets aléatoires", status);
  return bytes;
}

CreateResult WindowsPlatform::createNew(const std::string& path) {
  // CREATE_NEW makes the check and the creation one step, so an existing file is left alone.
  // Sharing nothing keeps other openings out until close, which must therefore come before the
  // rename or the removal.
  const HANDLE file =
      CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) return {CreateResult::Status::Created, {reinterpret_cast<std::intptr_t>(file), path}, {}};
  const DWORD code = GetLastError();
  const bool exists = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
  // A name clash carries a failure text too: createTemporary shows the last one when all its draws
  // have clashed.
  return {exists ? CreateResult::Status::Exists : CreateResult::Status::Failed, {},
          lastFailure(FileOperation::Create, path, code)};
}

Outcome WindowsPlatform::write(const OpenFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() < kChunk ? static_cast<DWORD>(bytes.size()) : kChunk;
    DWORD written = 0;
    if (!WriteFile(handleOf(file), bytes.data(), chunk, &written, nullptr))
      return lastFailure(FileOperation::Write, file.path);
    // Goes on after the bytes actually written, not after those offered.
    bytes.remove_prefix(written);
  }
  return std::nullopt;
}

Outcome WindowsPlatform::close(const OpenFile& file) {
  if (CloseHandle(handleOf(file))) return std::nullopt;
  return lastFailure(FileOperation::Close, file.path);
}

void WindowsPlatform::remove(const std::string& path) { DeleteFileW(widen(path).c_str()); }

Outcome WindowsPlatform::renameReplacing(const std::string& from, const std::string& to) {
  // Without this flag the move would fail whenever an earlier page is there. Copying to another
  // volume is not allowed for either, so both paths must be on the same one, as they are when
  // install makes the temporary file beside the page.
  if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return std::nullopt;
  return renameFailure(from, to, systemReason(GetLastError()));
}

Outcome WindowsPlatform::openInBrowser(const std::string& path) {
  // ShellExecuteW reports success with a value above 32; smaller ones are error codes. Success
  // means that the opening was started, not that the page is displayed.
  if (shellExecute(widen(path)) > 32) return std::nullopt;
  return Failure{std::string(kOpenFailure)};
}

// MessageBoxW returns only after the user has closed the box, which gives the wait that Platform
// asks of showError.
void WindowsPlatform::showError(const std::string& text) { messageBox(widen(text), widen(kTitle), kErrorBox); }

std::uintptr_t WindowsPlatform::shellExecute(const std::wstring& file) {
  // The HINSTANCE returned is not a real handle but a number to compare, hence the integer type.
  return reinterpret_cast<std::uintptr_t>(ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

void WindowsPlatform::messageBox(const std::wstring& text, const std::wstring& title, unsigned style) {
  MessageBoxW(nullptr, text.c_str(), title.c_str(), style);
}

}  // namespace launcher
