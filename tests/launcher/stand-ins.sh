# Sourced by the launcher's program tests: stand-in programs that record their
# arguments instead of opening a browser or a dialog on the host.

# stand_in <folder> <name> <status>: a program that appends each run's arguments
# to <folder>/<name>.runs, one per line, and exits with <status>.
stand_in() {
  cat > "$1/$2" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$*" >> "$1/$2.runs"
exit $3
SCRIPT
  chmod 700 "$1/$2"
}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
