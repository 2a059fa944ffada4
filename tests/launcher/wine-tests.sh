#!/bin/bash
# Runs the Windows test program under wine, in a fresh prefix.
# Usage: wine-tests.sh <launcher-tests.exe>
set -eu
source "$(dirname "$0")/wine-prefix.sh"
timeout 240 wine "$1"
