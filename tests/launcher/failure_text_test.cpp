// The wording of failed system calls, whichever platform supplies the reason.
#include "failure_text.hpp"

#include <gtest/gtest.h>

namespace launcher {
namespace {

// Compares whole messages, so a doubled or missing full stop shows. "Is a directory" comes without
// a stop and gains one; the other reasons bring their own, one followed by a line break and one by
// a space, and the trailing blanks must go without a second stop appearing.
TEST(FailureText, NamesTheAttemptThePathsAndTheReasonWithOneFullStop) {
  EXPECT_EQ(fileFailure(FileOperation::Read, "/home/a/p.html", "Is a directory").text,
            "Impossible de lire le fichier « /home/a/p.html » : Is a directory.");
  EXPECT_EQ(fileFailure(FileOperation::CreateFolder, "C:\\A\\Varnok24", "Accès refusé.\r\n").text,
            "Impossible de créer le dossier « C:\\A\\Varnok24 » : Accès refusé.");
  EXPECT_EQ(fileFailure(FileOperation::Write, "t.tmp", "Espace insuffisant sur le disque. ").text,
            "Impossible d’écrire dans le fichier « t.tmp » : Espace insuffisant sur le disque.");
  EXPECT_EQ(renameFailure("a.tmp", "b.html", "Permission denied").text,
            "Impossible de renommer le fichier « a.tmp » en « b.html » : Permission denied.");
}

}  // namespace
}  // namespace launcher
