/*
 * Builds the French sentences that tell the user what failed. Paths are put between guillemets,
 * and the attempt and the reason are joined in systemFailure. Only pathTooLongFailure writes its
 * whole sentence itself, having no system reason to add.
 */
#include "failure_text.hpp"

#include <string>

namespace launcher {

namespace {

std::string quoted(std::string_view path) { return "« " + std::string(path) + " »"; }

// Indexed by FileOperation.
constexpr std::string_view kAttempts[] = {
    "Impossible de créer le dossier ",      "Impossible de lire le fichier ",
    "Impossible de créer le fichier ",      "Impossible d’écrire dans le fichier ",
    "Impossible de fermer le fichier ",
};

}  // namespace

Failure systemFailure(std::string_view attempt, std::string_view reason) {
  // System texts may bring their own ending: "Accès refusé.\r\n" loses its last three characters
  // here, and the return adds one full stop back. A reason made only of such characters becomes
  // empty.
  while (!reason.empty() && std::string_view(" \t\r\n.").find(reason.back()) != std::string_view::npos)
    reason.remove_suffix(1);
  return {std::string(attempt) + " : " + std::string(reason) + "."};
}

Failure fileFailure(FileOperation operation, std::string_view path, std::string_view reason) {
  return systemFailure(std::string(kAttempts[static_cast<int>(operation)]) + quoted(path), reason);
}

Failure renameFailure(std::string_view from, std::string_view to, std::string_view reason) {
  return systemFailure("Impossible de renommer le fichier " + quoted(from) + " en " + quoted(to), reason);
}

Failure notAFileFailure(std::string_view path) {
  return fileFailure(FileOperation::Read, path, "ce n’est pas un fichier ordinaire");
}

Failure pathTooLongFailure(std::string_view path) { return {"Chemin trop long pour le système : " + quoted(path) + "."}; }

}  // namespace launcher
