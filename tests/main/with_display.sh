#!/usr/bin/env bash
# Runs a command on a private Xvfb server. Every window test process gets its own, so
# parallel tests never share the keyboard focus or a window stack. The server does not
# reset when its last client goes, so a program started after another one ended (or
# after a short-lived helper) never meets a server in the middle of its reset.
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r display <"$fifo"
export DISPLAY=":$display"
"$@"
