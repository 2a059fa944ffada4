# Sourced by the tests that run Windows programs: a fresh wine prefix in a temporary
# folder, removed at the end, that cannot reach the host's desktop or browser.
source "$(dirname "${BASH_SOURCE[0]}")/stand-ins.sh"
wine_root=$(mktemp -d)
export WINEPREFIX="$wine_root/prefix" WINEDEBUG=-all
# No menu entries on the host, no .NET runtime installer. The HTML engine stays: it
# registers the handler for .html files, which hands them to the host's xdg-open.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d"
mkdir "$wine_root/bin"
stand_in "$wine_root/bin" xdg-open 0
export PATH="$wine_root/bin:$PATH" DISPLAY= WAYLAND_DISPLAY=
cleanup_wine() {
  wineserver -k 2> /dev/null || true
  rm -rf "$wine_root"
}
trap cleanup_wine EXIT
