#!/bin/sh
# Runs a command on a virtual X server of its own, as xvfb-run does, but lets
# the server take the first free display itself (-displayfd): xvfb-run -a
# picks a number from the lock files it sees and starts the server after, so
# two sessions started in the same instant can pick one display and the later
# program finds no server there. Usage: xvfb-session.sh SERVER-ARGS COMMAND...
set -eu

server_args=$1
shift

dir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb-session.XXXXXX")
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || :
        wait "$xvfb" 2>/dev/null || :
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The server only lets in programs that hold this session's cookie. It reads
# every cookie in the file whatever display an entry names, so the entry made
# before the display is known lets the server in on it; the one made after
# is the one the program looks up.
auth="$dir/auth"
cookie=$(mcookie)
XAUTHORITY="$auth" xauth -q add ":0" . "$cookie" 2>/dev/null

mkfifo "$dir/display"
# shellcheck disable=SC2086 # the server's arguments are words of their own
Xvfb -displayfd 3 -nolisten tcp -auth "$auth" $server_args 3>"$dir/display" \
    >"$dir/log" 2>&1 &
xvfb=$!

display=
read -r display <"$dir/display" || :
if [ -z "$display" ]; then
    echo "xvfb-session: the X server did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi
XAUTHORITY="$auth" xauth -q add ":$display" . "$cookie"

status=0
DISPLAY=":$display" XAUTHORITY="$auth" "$@" || status=$?
exit "$status"
