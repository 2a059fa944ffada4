#!/bin/bash
# Runs the Linux launcher with its own configuration folder and stand-ins for
# xdg-open and zenity: a first start installs and opens the page; after the user
# edits it, a start refuses, shows the failure and still exits with 0; with a FIFO
# at the page path, a start ends at once with a read failure; a browser that cannot be
# opened and a file where a folder belongs are reported with their reasons.
# Usage: linux-program.sh <varnok-compta> <built page>
set -eu
program=$1 page=$2
source "$(dirname "$0")/stand-ins.sh"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir "$root/bin"
stand_in "$root/bin" xdg-open 0
stand_in "$root/bin" zenity 0
installed="$root/config/Varnok24/Varnok Compta/2.2/Varnok-Compta.html"

start() {
  # The system's reasons then come in the words the checks expect.
  LC_ALL=C.UTF-8 XDG_CONFIG_HOME="$root/config" PATH="$root/bin:/usr/bin:/bin" DISPLAY=:99 WAYLAND_DISPLAY= \
    timeout 60 "$program" 2> "$root/stderr" || fail "exit status $? instead of 0"
}

start
cmp "$page" "$installed" || fail "the installed page differs from the built page"
[ "$(cat "$root/bin/xdg-open.runs")" = "$installed" ] || fail "xdg-open was not asked to open the page"
[ ! -e "$root/bin/zenity.runs" ] || fail "a dialog was shown after a successful start"

echo "changed by the user" >> "$installed"
cp "$installed" "$root/edited"
start
cmp "$root/edited" "$installed" || fail "an edited page was overwritten"
[ "$(wc -l < "$root/bin/xdg-open.runs")" = 1 ] || fail "the browser was asked to open an edited page"
grep -q "^Le fichier local a été modifié\." "$root/stderr" || fail "the refusal is not on standard error"
grep -q "^--error --no-markup --title=Varnok Compta 2.2 --text=Le fichier local a été modifié\." \
  "$root/bin/zenity.runs" || fail "the refusal was not shown in a dialog"

# Opening a FIFO for reading would wait for a writer, and the start would never end.
rm "$installed"
mkfifo "$installed"
start
[ -p "$installed" ] || fail "the FIFO at the page path was replaced"
[ "$(wc -l < "$root/bin/xdg-open.runs")" = 1 ] || fail "the browser was asked to open a FIFO"
grep -qxF "Impossible de lire le fichier « $installed » : ce n’est pas un fichier ordinaire." "$root/stderr" ||
  fail "the read failure of the FIFO is not on standard error"

rm "$installed"
stand_in "$root/bin" xdg-open 3
start
cmp "$page" "$installed" || fail "the page was not installed again"
grep -qxF "Le système n’a pas pu ouvrir le fichier dans le navigateur par défaut (xdg-open) : un outil dont il a besoin est introuvable (code 3)." \
  "$root/stderr" || fail "the failure to open the browser is not on standard error with its reason"

rm -r "$root/config/Varnok24/Varnok Compta"
echo "not a folder" > "$root/config/Varnok24/Varnok Compta"
start
grep -qxF "Impossible de créer le dossier « $root/config/Varnok24/Varnok Compta » : File exists." "$root/stderr" ||
  fail "the folder that could not be made is not on standard error with its reason"
echo "launcher installed, opened, then refused an edited page and a FIFO, and reported a browser and a folder that failed"
