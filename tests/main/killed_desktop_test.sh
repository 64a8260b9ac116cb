#!/usr/bin/env bash
# The desktop program killed with SIGKILL in the middle of a fight and started again:
# after its one question, answered "Ja" from the keyboard, the encounter is back as it
# stood. The program is driven as a user would, with keys sent to its windows; run it
# on a display of its own (with_display.sh).
#
#   killed_desktop_test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$(realpath "$1")
source_dir=$(realpath "$2")

scratch=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# The frozen data set of the recorded sessions and the icons, in a working folder of
# the test's own; state and settings stay in the scratch folder too.
work=$scratch/work
mkdir -p "$work"
cp -r "$source_dir"/tests/corpus/data/. "$work"/
cp "$source_dir"/*.ico "$work"/
export XDG_STATE_HOME=$scratch/state XDG_CONFIG_HOME=$scratch/config HOME=$scratch/home
journal=$XDG_STATE_HOME/tharnok/desktop.thk
run=0

fail() {
    echo "FAILED: $*" >&2
    if [ -f "$journal" ]; then
        echo "recovery file:" >&2
        cat "$journal" >&2
        echo >&2
    fi
    for log in "$scratch"/run*.log; do
        [ -f "$log" ] && { echo "$log:" >&2; cat "$log" >&2; }
    done
    exit 1
}

# Polls until the command succeeds; a loaded machine gets 60 seconds.
wait_until() {
    local what=$1
    shift
    local end=$((SECONDS + 60))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || fail "$what"
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || fail "$what: the program ended"
        sleep 0.05
    done
}

window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
window_shown() { [ -n "$(window "$1")" ]; }
window_gone() { [ -z "$(window "$1")" ]; }
journal_holds() { [ -f "$journal" ] && grep -qE -- "$1" "$journal"; }

start() {
    run=$((run + 1))
    (cd "$work" && exec "$program") >"$scratch/run$run.log" 2>&1 &
    pid=$!
}

# A German keyboard, as at the game master's table: every letter of the names has a
# key of its own, so xdotool never remaps a key for a moment, which a busy program
# could read after the moment has passed (and type "Sldner").
german_keyboard() { setxkbmap de || fail "no German keyboard"; }

# The four windows of a run, all shown: each one shown may take the keyboard focus.
all_shown() {
    for name in Tharnok Controller "Kämpfer" Status; do
        window_shown "$name" || return 1
    done
}
# True when a window holds the keyboard focus, as the program handed it, and still
# holds it a moment later (the windows of a start are still being shown).
has_focus() {
    local id
    id=$(window "$1")
    [ -n "$id" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ] || return 1
    sleep 0.3
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ]
}
# The program starts with the keyboard focus in the command line. From there the
# focus goes back through the group's add button, count and list (each list with
# its button) and the single fighters' add button to their list; a press of an add
# button hands the keys back to the command line.
to_single_fighters() { xdotool key --delay 30 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab; }

# A line typed into the command line, then Enter.
enter() {
    xdotool type --delay 20 -- "$1"
    xdotool key Return
}

# Chooses a single fighter by typing its name into the list and presses its add
# button with the space bar; the keys are back in the command line after it.
add_single() {
    to_single_fighters
    xdotool key ctrl+a
    xdotool type --delay 20 -- "$1"
    xdotool key --delay 30 Tab Tab space
}

# ---- the first run: a fight, three rounds in, then killed ----
german_keyboard
start
wait_until "the windows did not open" all_shown
# The main window has the keys from the start, given to it by nobody but the program.
wait_until "the main window was not the active one at start" has_focus Tharnok
add_single "Söldner"
wait_until "Söldner was not added" journal_holds '"name":"Söldner"'
add_single "Bogenschütze"
wait_until "Bogenschütze was not added" journal_holds '"name":"Bogenschütze"'
add_single "_Wolf"
wait_until "Wolf was not added" journal_holds '"name":"Wolf"'
enter "add Hagen 12"
wait_until "the command line did not take the line" journal_holds '"name":"Hagen"'
# Wounds, a long action under way, and a shot aimed at the head that waits for its
# aiming time.
for line in "kr" "sp1 14 br" "sp3 9 rb" "4 lang Zauber 4" "4 ak" "2 z" "kr" "2 20 k ko 8"; do
    enter "$line"
done
fought() { journal_holds '"round_counter":3' && journal_holds '"onstore":\{"action":"resolve_ranged"'; }
wait_until "the fight did not reach round 3 with the shot aimed" fought
journal_holds '"what":"Zauber"' || fail "no long action in the fight"
journal_holds '"wounds":\{[^}]*:[1-9]' || fail "no wound in the fight"
cp "$journal" "$scratch/before.thk"

kill -KILL "$pid"
status=0
{ wait "$pid"; } 2>/dev/null || status=$?
pid=""
[ "$status" -eq $((128 + 9)) ] || fail "the program ended with status $status, not by SIGKILL"
cmp -s "$journal" "$scratch/before.thk" || fail "the recovery file changed with the kill"

# ---- the second run: one question, "Ja", and the encounter is back ----
start
wait_until "the program did not ask whether to restore" window_shown "Kampf wiederherstellen"
[ "$(xdotool search --onlyvisible --name '^Kampf wiederherstellen$' | wc -l)" -eq 1 ] ||
    fail "more than one question"
# The question has the keys as it opens, and Enter answers it with its "Ja".
wait_until "the question did not take the keys" has_focus "Kampf wiederherstellen"
xdotool key Return
wait_until "the question did not close" window_gone "Kampf wiederherstellen"
window_gone "Wiederherstellen fehlgeschlagen" || fail "restoring failed"
# The left file was set aside at start; the restored encounter is kept at once, and
# written anew, every fighter encoded afresh, with the next command; a die roll
# changes nothing of it. The file is replaced by a rename, so a new one has a new inode.
wait_until "the restored encounter was not kept" test -f "$journal"
old_inode=$(stat -c %i "$journal")
wait_until "the main window did not get the keys back after the question" has_focus Tharnok
enter "w6"
rewritten() { [ -f "$journal" ] && [ "$(stat -c %i "$journal")" != "$old_inode" ]; }
wait_until "the command after restoring wrote no recovery file" rewritten
# Each run keeps its own dice seed and its message log beside the encounter; the
# encounter is the same.
without_seed_and_log() { sed -E 's/,"log":"([^"\\]|\\.)*"//; s/,"seed":[0-9]+}$/}/' "$1"; }
cmp -s <(without_seed_and_log "$journal") <(without_seed_and_log "$scratch/before.thk") || {
    echo "before the kill:" >&2
    cat "$scratch/before.thk" >&2
    echo >&2
    fail "the restored encounter differs from the one before the kill"
}
# The message window's log came back with the fight: the first run's lines first, the
# restore said after this run's first line, then what was typed since.
log_of() { sed -E 's/.*,"log":"(([^"\\]|\\.)*)".*/\1/' "$1"; }
before_log=$(log_of "$scratch/before.thk")
after_log=$(log_of "$journal")
case "$before_log" in *'\n2 20 k ko 8\n'*) ;; *) fail "the first run's log lacks its typed lines: $before_log" ;; esac
[[ "$after_log" == "$before_log"* ]] || fail "the restored log does not begin with the first run's: $after_log"
case "${after_log#"$before_log"}" in
*'Der Kampf des abgebrochenen Laufs ist wiederhergestellt: '*'(4 Kämpfer, Kampfrunde 3).\nw6\n'*) ;;
*) fail "the restored log does not go on with the restore and the new line: $after_log" ;;
esac
echo "restored exactly with its log: round 3, wounds, a long action and an aimed shot"
