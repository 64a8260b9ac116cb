#!/usr/bin/env bash
# The Debian package as a user gets it: unpacked into a folder of its own (dpkg -x),
# its menu entry and AppStream file validated, lintian without errors, the installed
# programs started from an empty working directory with a user's data folder that
# holds one archetype of their own and one that hides a shipped file.
#
#   installed_test.sh PACKAGE.deb SOURCE_DIR
set -euo pipefail
deb=$(realpath "$1")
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
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

root=$scratch/root
dpkg -x "$deb" "$root"
share=$root/usr/share

# The package's metadata: dependencies from the linked libraries, and no lintian error.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libedit2 libwxgtk3.2; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"
desktop-file-validate "$share"/applications/org.tharnok.Tharnok.desktop || fail "desktop entry"
appstreamcli validate --no-net "$share"/metainfo/org.tharnok.Tharnok.metainfo.xml || fail "metainfo"
for size in 16 22 24 32 48 64 128 256; do
    file "$share/icons/hicolor/${size}x${size}/apps/tharnok.png" | grep -q "PNG image data, $size x $size" ||
        fail "icon $size"
done
for page in tharnok tharnok-cli; do
    LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$share/man/man6/$page.6.gz" 2>&1 >/dev/null | (! grep .) ||
        fail "manual page $page"
done

# The game master's own files: an archetype of their own, and a bandit of their own
# in place of the shipped one.
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_STATE_HOME=$scratch/state \
       XDG_CONFIG_HOME=$scratch/config
mine=$XDG_DATA_HOME/tharnok/einzelne
mkdir -p "$HOME" "$mine"
sed 's/^Bandit$/Hexe/' "$share/tharnok/einzelne/Bandit.txt" >"$mine/Hexe.txt"
cp "$share/tharnok/einzelne/Bandit.txt" "$mine/Bandit.txt"
cli=$root/usr/bin/tharnok-cli

cd "$HOME" # nothing of Tharnok here
checked=$("$cli" --check-data) || fail "--check-data: $checked"
expect_line() {
    grep -qxF -- "$1" <<<"$2" || fail "missing line: $1
in:
$2"
}
expect_line "Regeltabellen aus $share/tharnok/daten/" "$checked"
expect_line "Einzelkämpfer und Tiere aus $mine/: Bandit, Hexe" "$checked"
expect_line "Warnung: $mine/Bandit.txt verdeckt die mitgelieferte Datei $share/tharnok/einzelne/Bandit.txt." \
    "$checked"
expect_line "Keine Probleme gefunden." "$checked"
grep -q "^Kampfgruppen aus $share/tharnok/gruppen/: .*Wolfsrudel" <<<"$checked" || fail "groups: $checked"

fight=$(printf ':liste\n:neu Hexe\n:gruppe Wolfsrudel 2\nadd Hagen 12\nbereit\nkr\n:ende\n' | "$cli" --seed 5) ||
    fail "fight: $fight"
grep -q "^Einzelkämpfer und Tiere: .*Bandit, .*Hexe, " <<<"$fight" || fail "list: $fight"
expect_line "Hinzugefügt: 1 Hexe." "$fight"
grep -q "^Hinzugefügt: 2 Wolf, 3 Wolf_1\.$" <<<"$fight" || fail "group: $fight"
grep -q "Neue Kamprunde (3)" <<<"$fight" || fail "rounds: $fight"
! grep -q "abgebrochen" <<<"$fight" || fail "a command failed: $fight"

# The desktop program as the menu starts it: the entry's command found on the path, in
# the home folder, on a display of its own, until its four windows show.
exec_line=$(sed -n 's/^Exec=//p' "$share/applications/org.tharnok.Tharnok.desktop")
[ "$exec_line" = tharnok ] || fail "Exec=$exec_line"
export PATH=$root/usr/bin:$PATH
"$source_dir"/tests/main/with_display.sh bash -c '
    tharnok >"$1/desktop.log" 2>&1 &
    pid=$!
    end=$((SECONDS + 60))
    for name in Tharnok Controller "Kämpfer" Status; do
        until [ -n "$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null)" ]; do
            if [ "$SECONDS" -ge "$end" ] || ! kill -0 "$pid" 2>/dev/null; then
                echo "FAILED: window $name did not show" >&2
                cat "$1/desktop.log" >&2
                kill "$pid" 2>/dev/null
                exit 1
            fi
            sleep 0.1
        done
    done
    kill "$pid"
    wait "$pid" 2>/dev/null || true
' _ "$scratch"
echo "installed package: all checks passed"
