#!/usr/bin/env bash
# The game as installed into a prefix (by the install_prefix test) and as a
# Debian package: what lies where, the options of the programs, the desktop
# entry, the manual pages and lintian's verdict on the package.
# Usage: install.sh files PREFIX | install.sh package SOURCE_DIR
set -u
case_name=$1
. "$(dirname "$0")/tmux_lib.sh"

# printed FILE PATTERN: the file holds a line that matches, or is empty for
# an empty pattern.
printed() { if [ -z "$2" ]; then [ ! -s "$1" ]; else grep -qE -- "$2" "$1"; fi; }

# expect_run WANT_STATUS WANT_OUT WANT_ERR PROGRAM ARGS...: what the program
# prints (on standard output and error, each as a pattern, empty for
# nothing) and gives back.
expect_run() {
    local status=$1 out=$2 err=$3
    shift 3
    local got=0
    "$@" </dev/null >"$work/out" 2>"$work/err" || got=$?
    [ "$got" = "$status" ] || fail "$*: status $got, expected $status"
    printed "$work/out" "$out" || fail "$*: printed [$(cat "$work/out")], not [$out]"
    printed "$work/err" "$err" || fail "$*: said [$(cat "$work/err")] on its error output, not [$err]"
}

case $case_name in
files)
    prefix=$2
    for f in bin/karthmoor bin/dungeon_bw bin/dungeon_col bin/vidmode; do
        [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
    done
    [ "$(ls "$prefix/share/karthmoor/pictures" | grep -c '\.i4n$')" = "$(ls "$(dirname "$0")/../../pictures" | grep -c '\.txt$')" ] ||
        fail "the picture set is not installed whole: $(ls "$prefix/share/karthmoor/pictures")"
    # The player's guide, with every picture it shows beside it.
    doc=$prefix/share/doc/karthmoor
    [ -s "$doc/playing.md" ] || fail "no player's guide"
    for picture in $(grep -o '](\([^)]*\.png\))' "$doc/playing.md" | tr -d '()]'); do
        [ -s "$doc/$picture" ] || fail "the guide shows $picture, which is not installed beside it"
    done

    # Every program answers --help and --version, and refuses anything else
    # with its usage, except the probe, which takes no notice of arguments.
    for program in karthmoor dungeon_bw dungeon_col; do
        bin=$prefix/bin/$program
        expect_run 0 "^usage: $program " '' "$bin" --help
        expect_run 0 "^$program \(Karthmoor\) [0-9]+\.[0-9]+$" '' "$bin" --version
        for bad in -x --helpx "--help --version" window "--mute --mute" "--mute --help"; do
            # shellcheck disable=SC2086
            expect_run 2 '' "^usage: $program \[" "$bin" $bad
            [ "$(wc -l <"$work/err")" = 1 ] || fail "$program $bad said more than a line: $(cat "$work/err")"
        done
    done
    # The help names the guide; --mute plays, here as far as the terminal
    # that is missing.
    for program in karthmoor dungeon_bw dungeon_col; do
        expect_run 0 "^How to play: $(cd "$doc" && pwd -P)/playing.md\$" '' "$prefix/bin/$program" --help
    done
    expect_run 1 '' "^dungeon_bw: needs a terminal to play in\$" "$prefix/bin/dungeon_bw" --mute
    expect_run 1 '' "^dungeon_bw: needs a terminal to play in\$" env XDG_DATA_HOME="$work/data" \
        "$prefix/bin/karthmoor" --mute --terminal
    # Where the script keeps the characters, with neither a desktop nor a
    # terminal to start a game in: the folder is made all the same.
    script=$prefix/bin/karthmoor
    neither="Karthmoor needs a desktop to open its window on or a terminal to play in, and found neither."
    while read -r home xdg folder; do
        # env takes the unsettings first.
        settings="-u DISPLAY -u WAYLAND_DISPLAY"
        [ "$home" = - ] && settings="-u HOME $settings" || settings="$settings HOME=$work/$home"
        [ "$xdg" = - ] && settings="-u XDG_DATA_HOME $settings" || settings="$settings XDG_DATA_HOME=${xdg/#@/$work/}"
        # shellcheck disable=SC2086
        expect_run 1 '' "^$neither\$" setsid -w env $settings "$script"
        [ "$(stat -c %a "$work/$folder" 2>&1)" = 700 ] || fail "HOME $home, XDG_DATA_HOME $xdg: $work/$folder is $(stat -c %a "$work/$folder" 2>&1)"
    done <<TABLE
h1 - h1/.local/share/karthmoor
h2 relative/data h2/.local/share/karthmoor
h3 @x3 x3/karthmoor
- @x4/deep/er x4/deep/er/karthmoor
TABLE
    mkdir -m 755 "$work/x5" "$work/x5/karthmoor"
    expect_run 1 '' "^$neither\$" setsid -w env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/x5" "$script"
    [ "$(stat -c %a "$work/x5/karthmoor")" = 755 ] || fail "the script changed the mode of a data folder that was there"
    expect_run 1 '' "^karthmoor: neither XDG_DATA_HOME nor HOME" env -u HOME -u XDG_DATA_HOME "$script"
    touch "$work/file"
    expect_run 1 '' "^karthmoor: cannot make the folder $work/file/karthmoor" env XDG_DATA_HOME="$work/file" "$script"
    # A relative HOME is refused as a relative XDG_DATA_HOME is, even one
    # that looks like an option; a folder that cannot be entered or written
    # in (another user's) is refused before the game starts. Each in one line
    # naming the folder.
    mkdir -m 755 "$work/x6" "$work/x7" && mkdir -m 000 "$work/x6/karthmoor" && mkdir -m 555 "$work/x7/karthmoor" &&
        chmod 755 "$work" || fail "no folders"
    # Root may enter and write anywhere: the script runs as another user then.
    as_other() { if [ "$(id -u)" = 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi; }
    while read -r home xdg message; do
        (cd "$work" && expect_run 1 '' "^karthmoor: $message\$" as_other env HOME="$home" XDG_DATA_HOME="${xdg/#@/$work/}" \
            "$script") || exit 1
        [ "$(wc -l <"$work/err")" = 1 ] || fail "HOME $home, XDG_DATA_HOME $xdg: more than a line: $(cat "$work/err")"
    done <<TABLE
-dash relative neither XDG_DATA_HOME nor HOME says where to keep the characters
relative/home - neither XDG_DATA_HOME nor HOME says where to keep the characters
/nowhere @x6 cannot enter the folder $work/x6/karthmoor for the characters
/nowhere @x7 cannot write in the folder $work/x7/karthmoor for the characters
TABLE
    [ ! -e "$work/-dash" ] && [ ! -e "$work/relative" ] || fail "a relative HOME made a folder: $(ls "$work")"

    # The installed colour build names its own picture set.
    expect_run 0 "the set in $(cd "$prefix/share/karthmoor/pictures" && pwd -P)\$" '' "$prefix/bin/dungeon_col" --help

    need desktop-file-validate
    entry=$prefix/share/applications/karthmoor.desktop
    desktop-file-validate "$entry" || fail "the desktop entry is not valid"
    grep -qx 'Exec=karthmoor --window' "$entry" || fail "the desktop entry does not start the window build"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    for size in 48 64 128 256; do
        png=$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png
        file "$png" | grep -q "PNG image data, $size x $size," || fail "no $size x $size icon: $(file "$png")"
    done

    need man
    for page in karthmoor dungeon_bw dungeon_col vidmode; do
        file=$prefix/share/man/man6/$page.6.gz
        [ -s "$file" ] || fail "no manual page $page(6)"
        MANWIDTH=80 man --warnings -l "$file" >"$work/page" 2>"$work/warnings" || fail "man cannot show $page(6)"
        [ ! -s "$work/warnings" ] || fail "$page(6) has warnings: $(cat "$work/warnings")"
        grep -q "^NAME" "$work/page" && grep -q "$page" "$work/page" || fail "$page(6) does not name $page"
        # The games' pages tell the keys, the files and the signals that store a character.
        [ "$page" != vidmode ] || continue
        for section in KEYS FILES SIGNALS; do
            grep -q "^$section" "$work/page" || fail "$page(6) has no $section"
        done
        grep -q "SIGHUP" "$work/page" || fail "$page(6) does not tell of SIGHUP"
    done
    ;;
package)
    # The package as tools/package.sh makes it (./check has built it first):
    # its library dependencies computed, and nothing lintian calls an error.
    source_dir=$2
    need lintian
    deb=$("$source_dir/tools/package.sh" 2>"$work/build.log") || fail "no package: $(tail -20 "$work/build.log")"
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libsdl2 libncursesw6 libx11-6 libc6; do
        [[ $depends == *"$library"* ]] || fail "the package does not depend on $library: $depends"
    done
    dpkg-deb -c "$deb" | grep -q ' ./usr/games/karthmoor$' || fail "the package has no /usr/games/karthmoor"
    lintian --no-tag-display-limit "$deb" >"$work/lintian" 2>&1
    ! grep -q '^E:' "$work/lintian" || fail "lintian finds errors: $(grep '^E:' "$work/lintian")"
    grep '^W:' "$work/lintian" || true
    ;;
*)
    fail "no such case: $case_name"
    ;;
esac
echo "ok: $case_name"
