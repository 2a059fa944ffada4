#include "main_windows.hpp"

#include "failure_text.hpp"
#include "folders.hpp"
#include "hex.hpp"

namespace launcher {

namespace {

constexpr std::size_t kRandomBytes = 8;
// A clash of random names means an earlier run's leftover; a few draws get past it.
constexpr int kNameAttempts = 16;

std::string modifiedMessage(const std::string& folder) {
  return "Le fichier local a été modifié. Ferme les fenêtres de Varnok Compta et renomme le "
         "fichier dans le dossier " +
         folder + " avant de relancer l’application.";
}

std::string temporaryName(std::string_view random) { return "varnok-" + hex(random) + ".tmp"; }

// Every path made in the folder must fit the system: the page's, and the temporary
// files', whose names are longer. Checked before any folder is made, so that a refusal
// leaves nothing behind.
Outcome checkLengths(const Platform& platform, const std::string& folder, const std::string& page) {
  const std::string temporary = join(platform, folder, temporaryName(std::string(kRandomBytes, '\0')));
  if (platform.pathFits(page) && platform.pathFits(temporary)) return std::nullopt;
  return pathTooLongFailure(page);
}

Result<OpenFile> createTemporary(Platform& platform, const std::string& folder) {
  Failure last;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    Result<std::string> random = platform.randomBytes(kRandomBytes);
    if (!random.ok()) return random.failure();
    CreateResult created = platform.createNew(join(platform, folder, temporaryName(random.value())));
    if (created.status == CreateResult::Status::Created) return created.file;
    if (created.status == CreateResult::Status::Failed) return created.failure;
    last = created.failure;
  }
  return last;
}

Outcome copyAndRename(Platform& platform, const OpenFile& temporary, std::string_view bytes,
                      const std::string& page) {
  Outcome written = platform.write(temporary, bytes);
  // Closed even after a failed copy, so that the file can be removed.
  Outcome closed = platform.close(temporary);
  if (written) return written;
  if (closed) return closed;
  return platform.renameReplacing(temporary.path, page);
}

Outcome install(Platform& platform, const std::string& folder, std::string_view bytes, const std::string& page) {
  Result<OpenFile> temporary = createTemporary(platform, folder);
  if (!temporary.ok()) return temporary.failure();
  Outcome installed = copyAndRename(platform, temporary.value(), bytes, page);
  // After a successful rename there is nothing left to remove, which is fine.
  platform.remove(temporary.value().path);
  return installed;
}

// Nothing when the installed page may be replaced, that is when it is missing or is the
// preceding release's page untouched; else why not. Any other page belongs to the user.
Outcome replaceable(Platform& platform, const ReadResult& existing, const Release& release,
                    const std::string& folder) {
  if (existing.status == ReadResult::Status::Missing) return std::nullopt;
  if (existing.status == ReadResult::Status::Failed) return existing.failure;
  Result<std::string> digest = platform.sha256(existing.bytes);
  if (!digest.ok()) return digest.failure();
  if (hex(digest.value()) != release.earlierDigest) return Failure{modifiedMessage(folder)};
  return std::nullopt;
}

}  // namespace

Result<std::string> prepare(Platform& platform, const Release& release) {
  Result<std::string> config = platform.configFolder();
  if (!config.ok()) return config;
  std::string folder = config.value();
  for (std::string_view level : {kMakerFolder, kProductFolder, kVersionFolder}) folder = join(platform, folder, level);
  const std::string page = join(platform, folder, kPageName);
  if (Outcome refused = checkLengths(platform, folder, page)) return *refused;
  if (Outcome failed = makeFolders(platform, folder)) return *failed;

  // A longer file cannot be the page, so one byte past it is enough to tell. The earlier
  // release's page is read no further either: one longer than this page is not
  // recognised, and is left to the user like an edited one.
  const ReadResult existing = platform.readFile(page, release.page.size() + 1);
  // Comparing the bytes first leaves an up-to-date page untouched, date included.
  if (existing.status == ReadResult::Status::Read && existing.bytes == release.page) return page;
  if (Outcome refused = replaceable(platform, existing, release, folder)) return *refused;
  if (Outcome failed = install(platform, folder, release.page, page)) return *failed;
  return page;
}

void main(Platform& platform, const Release& release) {
  const Result<std::string> page = prepare(platform, release);
  const Outcome failed = page.ok() ? platform.openInBrowser(page.value()) : Outcome(page.failure());
  if (failed) platform.showError(failed->text);
}

}  // namespace launcher
