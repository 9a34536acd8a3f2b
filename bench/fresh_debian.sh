#!/usr/bin/env bash
# What the two set-up commands take on a fresh Debian 12 (bookworm): each
# runs as root in a chroot of a system just made by debootstrap, on a fresh
# clone of the project's committed files.
#
#   ./play    the time to install and to build, the packages it installed
#             (how many, their download and installed sizes), and the game
#             starting: ./play runs in a tmux pane outside the chroot (no
#             display, so the monochrome build in the terminal) until the
#             title menu shows, and E at the menu ends it.
#   ./check   the same figures for its install, the time of its builds and of
#             its tests, and ctest's summaries.
#
# Each command gets a system of its own, a copy of the one debootstrap made,
# so that both start from nothing. Sizes are in MB of 1,000,000 bytes, as
# apt counts them: the download is the .deb files apt fetched, the installed
# size the sum of the new packages' Installed-Size, what apt calls
# additional disk space. The install lasts from the command's start until
# its first build folder is made (apt-get update included); the build from
# then until the title menu shows (./play) or the first tests begin
# (./check: both native builds, the package and the web build, the npm
# tools); the tests from then to the end (both builds' and the fuzzing).
#
# Usage: bench/fresh_debian.sh [--play | --check | --table] [DIR]   (as root)
#   DIR holds the systems, their logs and the figures (default: a new
#   /var/tmp/karth-fresh.XXXXXX). A base system already in DIR/base is used
#   again, and figures recorded there by an earlier run are shown in the
#   table too, so the two parts can be run one after the other; --table
#   prints that table alone.
# Environment:
#   CPUS=N      runs the commands on the first N processors only (taskset);
#               by default on all of them
#   NICE=N      their niceness (default 10)
#   VARIANT=V   debootstrap's variant (default: its own, the required and
#               important packages, as a minimal install has; minbase is
#               smaller)
#   MIRROR=URL  default http://deb.debian.org/debian
#   KEEP=1      keeps the systems after a command that succeeded (one that
#               failed is always kept, to look into)
#   LOCAL_CA=0  leaves out the host's own certificate authorities (below)
#   TMPFS_TMP=1 gives the systems a tmpfs on /tmp (bookworm has none)
#
# The chroot gets /proc, /sys and /dev (with /dev/pts; a tmpfs on /dev/shm),
# all in a mount namespace of the script's own and all unmounted again at
# the end, on a failure too; processes left inside a chroot are ended first. Besides what debootstrap makes, the system gets
# what the installer would give it: the updates and security suites in
# sources.list, their updates installed, and an /etc/hosts. On a network
# that inspects TLS through a proxy, which the host trusts with authorities
# of its own in /usr/local/share/ca-certificates, npm (./check's page tests)
# cannot reach its registry from a system without them: they are copied
# into the same folder of each system, where ca-certificates, when the
# command installs it, takes them in as it does on the host.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
mirror=${MIRROR:-http://deb.debian.org/debian}
nice_level=${NICE:-10}

parts="play check"
case "${1:-}" in
--play) parts=play; shift ;;
--check) parts=check; shift ;;
--table) parts=""; shift ;;
--help | -h)
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
    exit 0
    ;;
-*)
    echo "usage: bench/fresh_debian.sh [--play | --check | --table] [DIR]" >&2
    exit 2
    ;;
esac

[ "$(id -u)" = 0 ] || { echo "run it as root (debootstrap, mount and chroot need it)" >&2; exit 1; }
for tool in debootstrap chroot unshare tmux git taskset; do
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
        { echo "$tool is needed" >&2; exit 1; }
done

# Everything from here runs in a mount namespace of its own, so that no mount
# made for a chroot can reach the host's tree, whatever happens to the script.
if [ -z "${KARTH_FRESH_NAMESPACE:-}" ]; then
    dir=${1:-}
    if [ -z "$dir" ]; then
        dir=$(mktemp -d /var/tmp/karth-fresh.XXXXXX)
    fi
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    flag=""
    [ "$parts" = play ] && flag=--play
    [ "$parts" = check ] && flag=--check
    [ -z "$parts" ] && flag=--table
    KARTH_FRESH_NAMESPACE=1 exec unshare --mount --propagation private -- "$0" $flag "$dir"
fi
dir=$1
export PATH="$PATH:/usr/sbin:/sbin"
mkdir -p "$dir/logs" "$dir/results"

commit=$(git -C "$here" rev-parse HEAD)
branch=$(git -C "$here" rev-parse --abbrev-ref HEAD)
if [ -n "$(git -C "$here" status --porcelain --untracked-files=no)" ]; then
    echo "note: the work tree has changes that are not committed; the systems get $commit as committed"
fi

cpu_list=""
if [ -n "${CPUS:-}" ]; then
    cpu_list="0-$((CPUS - 1))"
fi
cores=${CPUS:-$(nproc)}

now() { echo "$EPOCHREALTIME"; }
# elapsed FROM TO: seconds between two times, to a tenth.
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
# minutes SECONDS: "3 min 26 s".
minutes() { awk -v s="$1" 'BEGIN { s = int(s + 0.5); if (s >= 60) printf "%d min %d s", s / 60, s % 60; else printf "%d s", s }'; }
mb() { awk -v b="$1" 'BEGIN { printf "%.0f", b / 1e6 }'; }
say() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*"; }

# --- mounts, and their undoing -------------------------------------------

mounted=()
sock="karth-fresh-$$"
tmux_conf="$dir/logs/tmux.conf"
tm() { tmux -L "$sock" -f "$tmux_conf" "$@"; }

# mnt TARGET MOUNT-ARGUMENTS...: mounts and remembers it for the undoing.
mnt() {
    local target=$1
    shift
    mount "$@" "$target"
    mounted+=("$target")
}

# The processes whose root is the system SYS: those the script started in it.
processes_in() {
    # (find fails for the processes that end while it looks.)
    { find /proc -mindepth 2 -maxdepth 2 -name root -printf '%h %l\n' 2>/dev/null || true; } |
        awk -v sys="$1" '$2 == sys && $1 ~ /^\/proc\/[0-9]+$/ { sub(/^\/proc\//, "", $1); print $1 }'
}

# end_processes SYS: ends what still runs in the chroot, by process id.
end_processes() {
    local pids i
    pids=$(processes_in "$1")
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086
    kill $pids 2>/dev/null || true
    for i in $(seq 50); do
        pids=$(processes_in "$1")
        [ -n "$pids" ] || return 0
        sleep 0.1
    done
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
}

unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
    done
    mounted=()
}

# The table of the figures recorded in DIR, printed at the end, whether the
# commands succeeded or not.
print_table() {
    local part
    ls "$dir"/results/*.env >/dev/null 2>&1 || return 0
    echo
    echo "On a fresh Debian bookworm:"
    printf '%-8s %9s %9s %10s %11s %11s %13s  %s\n' command packages download installed install build tests "tests passed"
    for part in play check; do
        [ -f "$dir/results/$part.env" ] || continue
        (
            summary_build="" summary_asan="" failed_build="" failed_asan="" tests_seconds="" build_seconds="" run=""
            # shellcheck disable=SC1090
            . "$dir/results/$part.env"
            tests="-"
            [ -n "$tests_seconds" ] && tests=$(minutes "$tests_seconds")
            passed="-"
            if [ "$part" = check ]; then
                passed="build: ${summary_build:-none}; build-asan: ${summary_asan:-none}"
            fi
            printf '%-8s %9s %6s MB %7s MB %11s %11s %13s  %s\n' "./$part" "$packages" "$(mb "$download_bytes")" \
                "$(mb "$installed_bytes")" "$(minutes "$install_seconds")" "$(minutes "$build_seconds")" "$tests" "$passed"
            [ -z "$failed_build" ] || echo "         failed in build: $failed_build"
            [ -z "$failed_asan" ] || echo "         failed in build-asan: $failed_asan"
            [ -z "$run" ] || echo "         ($run)"
        )
    done
    echo "(the README's figures: ./play 227 packages, 159 MB, 644 MB; ./check 908, 561 MB, 2721 MB)"
    echo "logs and figures: $dir/logs, $dir/results"
}

current_system=""
finish() {
    local status=$?
    set +e
    tm kill-server 2>/dev/null || true
    [ -n "$current_system" ] && end_processes "$current_system"
    unmount_all
    print_table
    exit $status
}
trap finish EXIT
trap 'exit 130' INT TERM HUP
# --table: the figures recorded, printed as the script ends.
[ -n "$parts" ] || exit 0

# mounts_under DIR: true if anything is mounted at DIR or below it.
mounts_under() { awk -v d="$1" '$5 == d || index($5, d "/") == 1 { found = 1 } END { exit !found }' /proc/self/mountinfo; }

# remove_system SYS: deletes a system, never through a mount.
remove_system() {
    if mounts_under "$1"; then
        echo "$1 still has mounts: left in place" >&2
        return 1
    fi
    rm -rf --one-file-system "$1"
}

# enter SYS: mounts what a chroot of SYS needs.
enter() {
    local sys=$1
    current_system=$sys
    mnt "$sys/proc" -t proc proc
    mnt "$sys/sys" -t sysfs sysfs
    mnt "$sys/dev" --bind /dev
    mnt "$sys/dev/pts" --bind /dev/pts
    mnt "$sys/dev/shm" -t tmpfs -o mode=1777,nosuid,nodev shm
    # Bookworm keeps /tmp on the root file system; TMPFS_TMP=1 mounts a tmpfs
    # there, as later releases and other distributions do.
    if [ "${TMPFS_TMP:-}" = 1 ]; then
        mnt "$sys/tmp" -t tmpfs -o mode=1777,nosuid,nodev tmp
    fi
}

leave() {
    end_processes "$current_system"
    unmount_all
    current_system=""
}

# in_chroot SYS COMMAND...: runs a shell command line in SYS as root, with
# the environment of a root login on the console (no display).
in_chroot() {
    local sys=$1
    shift
    chroot "$sys" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
        TERM="${TERM:-linux}" LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -c "$*"
}

# The command line that runs a set-up command in the chroot, niced and on
# the processors chosen.
run_prefix() {
    local p="nice -n $nice_level"
    [ -n "$cpu_list" ] && p="$p taskset -c $cpu_list"
    echo "$p"
}

# --- the base system -------------------------------------------------------

base=$dir/base
if [ ! -f "$base/.karth-bootstrapped" ]; then
    [ -e "$base" ] && remove_system "$base"
    say "debootstrap of bookworm into $base (variant: ${VARIANT:-default})"
    t0=$(now)
    variant=()
    [ -n "${VARIANT:-}" ] && variant=(--variant="$VARIANT")
    if ! nice -n "$nice_level" debootstrap "${variant[@]}" bookworm "$base" "$mirror" >"$dir/logs/debootstrap.log" 2>&1; then
        tail -20 "$dir/logs/debootstrap.log"
        echo "debootstrap failed (its log: $dir/logs/debootstrap.log)" >&2
        exit 1
    fi
    # What the installer adds: all three suites, and the host names.
    security=${mirror%/debian}/debian-security
    cat >"$base/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
    cat >"$base/etc/hosts" <<EOF
127.0.0.1	localhost
127.0.1.1	karthmoor-fresh
::1	localhost ip6-localhost ip6-loopback
ff02::1	ip6-allnodes
ff02::2	ip6-allrouters
EOF
    echo karthmoor-fresh >"$base/etc/hostname"
    cp /etc/resolv.conf "$base/etc/resolv.conf"
    rm -f "$base"/var/cache/apt/archives/*.deb
    touch "$base/.karth-bootstrapped"
    say "base system made in $(minutes "$(elapsed "$t0" "$(now)")")"
fi
# The installer takes the packages from the updates and security suites too:
# so does the base system, before anything is measured.
if [ ! -f "$base/.karth-updated" ]; then
    say "the base system's updates"
    enter "$base"
    in_chroot "$base" "export DEBIAN_FRONTEND=noninteractive; apt-get update -qq && apt-get upgrade -y -qq >/dev/null && apt-get clean" \
        >"$dir/logs/base-updates.log" 2>&1 || { cat "$dir/logs/base-updates.log"; exit 1; }
    leave
    touch "$base/.karth-updated"
fi
say "the base system: $(chroot "$base" dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii') packages"

# new_system NAME: a fresh copy of the base system with a fresh clone of the
# project in /root/karthmoor (a clone, as a user has it: the tests look at
# what git holds).
new_system() {
    local sys=$dir/$1
    [ -e "$sys" ] && remove_system "$sys"
    cp -a "$base" "$sys"
    rm -f "$sys/.karth-bootstrapped" "$sys/.karth-updated"
    git clone --quiet --no-local --no-hardlinks --no-checkout "$here" "$sys/root/karthmoor"
    git -C "$sys/root/karthmoor" checkout --quiet -B "$branch" "$commit"
    git -C "$sys/root/karthmoor" remote remove origin
    if [ "${LOCAL_CA:-1}" != 0 ] && compgen -G '/usr/local/share/ca-certificates/*' >/dev/null; then
        mkdir -p "$sys/usr/local/share/ca-certificates"
        cp -a /usr/local/share/ca-certificates/. "$sys/usr/local/share/ca-certificates/"
    fi
}

# packages SYS: the installed packages, "name:arch version installed-KiB".
packages() {
    chroot "$1" dpkg-query -W -f='${db:Status-Abbrev}|${Package}:${Architecture}|${Version}|${Installed-Size}\n' |
        awk -F'|' '$1 ~ /^ii/ { print $2, $3, $4 + 0 }' | sort
}
# debs SYS: the package files in apt's cache, "name bytes".
debs() { find "$1/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -printf '%f %s\n' | sort; }

# record PART SYS: what the command installed, into the results: packages
# new (and upgraded), the bytes downloaded and the installed size.
record_packages() {
    local part=$1 sys=$2 r=$dir/results/$1
    packages "$sys" >"$r.packages-after"
    debs "$sys" >"$r.debs-after"
    awk 'FILENAME == ARGV[1] { had[$1] = $2; next }
         !($1 in had) { n++; kib += $3 }
         ($1 in had) && had[$1] != $2 { up++ }
         END { printf "packages=%d\nupgraded=%d\ninstalled_bytes=%.0f\n", n, up, kib * 1024 }' \
        "$r.packages-before" "$r.packages-after" >>"$r.env"
    awk 'FILENAME == ARGV[1] { had[$1] = 1; next } !($1 in had) { n++; b += $2 }
         END { printf "debs=%d\ndownload_bytes=%.0f\n", n, b }' "$r.debs-before" "$r.debs-after" >>"$r.env"
}

# --- ./play ----------------------------------------------------------------

run_play() {
    local sys=$dir/play r=$dir/results/play
    local proj=$sys/root/karthmoor run=$dir/logs/play-run.sh
    say "./play: a fresh system in $sys"
    new_system play
    rm -f "$r".*
    packages "$sys" >"$r.packages-before"
    debs "$sys" >"$r.debs-before"
    enter "$sys"

    printf 'set -g status off\nset -g exit-empty off\nset -g default-terminal screen\nset -g remain-on-exit on\n' >"$tmux_conf"
    rm -f "$dir/logs/play.start" "$dir/logs/play.status"
    # The pane waits for a line before it starts ./play, so that its output is
    # piped to the log from the first byte.
    cat >"$run" <<EOF
read go
echo "\$EPOCHREALTIME" >"$dir/logs/play.start"
chroot "$sys" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM="\$TERM" LANG=C.UTF-8 \\
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \\
    $(run_prefix) /bin/bash -c 'cd /root/karthmoor && exec ./play'
echo \$? >"$dir/logs/play.status"
EOF
    tm new-session -d -x 80 -y 25 "bash $run"
    tm pipe-pane -o "cat >>'$dir/logs/play.out'"
    tm send-keys Enter

    # Waits for the events: the build folder made (the install over, the
    # build begun), then the title menu on the screen; or ./play ending.
    local t_build="" t_title="" deadline=$((SECONDS + 3600)) screen
    until [ -n "$t_title" ]; do
        if [ -z "$t_build" ] && [ -e "$proj/build-release" ]; then
            t_build=$(now)
            say "./play: the install is over, the build begins"
        fi
        screen=$(tm capture-pane -p 2>/dev/null | tr '\n' ' ' | tr -s ' ') || screen=""
        if [[ $screen == *"Would you like to:"* ]]; then
            t_title=$(now)
        elif [ -s "$dir/logs/play.status" ] || [ $SECONDS -ge $deadline ]; then
            echo "./play ended, or never showed the title menu; its screen:" >&2
            tm capture-pane -p >&2 || true
            exit 1
        fi
        sleep 0.05
    done
    local t_start
    t_start=$(cat "$dir/logs/play.start")
    [ -n "$t_build" ] || t_build=$t_title
    echo "--- the title screen in the pane:"
    tm capture-pane -p | sed '/^ *$/d'
    echo "---"

    # E leaves the game; ./play must end with status 0.
    tm send-keys e
    deadline=$((SECONDS + 60))
    until [ -s "$dir/logs/play.status" ]; do
        [ $SECONDS -lt $deadline ] || { echo "the game did not end after E" >&2; tm capture-pane -p >&2; exit 1; }
        sleep 0.05
    done
    local status
    status=$(cat "$dir/logs/play.status")
    tm kill-server 2>/dev/null || true
    {
        echo "install_seconds=$(elapsed "$t_start" "$t_build")"
        echo "build_seconds=$(elapsed "$t_build" "$t_title")"
        echo "exit_status=$status"
        echo "run=\"commit ${commit:0:12}, ${VARIANT:-default} variant, $cores cores, nice $nice_level, $(date '+%F %H:%M')\""
    } >"$r.env"
    leave
    record_packages play "$sys"
    # shellcheck disable=SC1090
    . "$r.env"
    say "./play: installed $packages packages ($(mb "$download_bytes") MB downloaded, $(mb "$installed_bytes") MB installed) in $(minutes "$install_seconds"), built in $(minutes "$build_seconds"); the title menu showed; E ended it with status $status"
    [ "$status" = 0 ] || { echo "./play ended with status $status" >&2; exit 1; }
    [ "${KEEP:-}" = 1 ] || remove_system "$sys"
}

# --- ./check ---------------------------------------------------------------

run_check() {
    local sys=$dir/check r=$dir/results/check
    local proj=$sys/root/karthmoor log=$dir/logs/check.out
    say "./check: a fresh system in $sys"
    new_system check
    rm -f "$r".*
    packages "$sys" >"$r.packages-before"
    debs "$sys" >"$r.debs-before"
    enter "$sys"

    # The install is over when the first build folder is made.
    local marks=$dir/logs/check.marks
    : >"$marks"
    (
        until [ -e "$proj/build" ]; do sleep 0.1; done
        echo "install_end=$EPOCHREALTIME" >>"$marks"
    ) &
    local watcher=$!

    local t_start status line
    t_start=$(now)
    set +e
    in_chroot "$sys" "cd /root/karthmoor && $(run_prefix) ./check" </dev/null 2>&1 |
        while IFS= read -r line; do
            printf '%7.1f %s\n' "$(elapsed "$t_start" "$EPOCHREALTIME")" "$line"
            case "$line" in
            "== tests in build") echo "tests_begin=$EPOCHREALTIME" >>"$marks" ;;
            esac
        done | tee "$log"
    status=${PIPESTATUS[0]}
    set -e
    local t_end
    t_end=$(now)
    kill "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
    local install_end="" tests_begin=""
    # shellcheck disable=SC1090
    . "$marks"
    [ -n "$install_end" ] || install_end=$t_end
    [ -n "$tests_begin" ] || tests_begin=$t_end
    {
        echo "install_seconds=$(elapsed "$t_start" "$install_end")"
        echo "build_seconds=$(elapsed "$install_end" "$tests_begin")"
        echo "tests_seconds=$(elapsed "$tests_begin" "$t_end")"
        echo "exit_status=$status"
        echo "run=\"commit ${commit:0:12}, ${VARIANT:-default} variant, $cores cores, nice $nice_level, $(date '+%F %H:%M')\""
        # ctest's summaries, one a build folder: "100% tests passed, 0 tests failed out of 158".
        # and the tests that failed, by name.
        awk '{ sub(/^ *[0-9.]+ /, "") }
             /^== tests in / { dir = $4 == "build-asan" ? "asan" : "build"; listing = 0 }
             /tests passed, .* out of/ { printf "summary_%s=\"%s\"\n", dir, $0 }
             /^The following tests FAILED:/ { listing = 1; next }
             listing && /^[ \t]*[0-9]+ - / { sub(/^[ \t]*[0-9]+ - /, ""); sub(/ \(.*$/, ""); if (!seen[dir, $0]++) failed[dir] = failed[dir] " " $0; next }
             { listing = 0 }
             END { for (d in failed) printf "failed_%s=\"%s\"\n", d, substr(failed[d], 2) }' "$log"
    } >"$r.env"
    leave
    record_packages check "$sys"
    # shellcheck disable=SC1090
    . "$r.env"
    say "./check: installed $packages packages ($(mb "$download_bytes") MB downloaded, $(mb "$installed_bytes") MB installed) in $(minutes "$install_seconds"); builds $(minutes "$build_seconds"), tests $(minutes "$tests_seconds"); status $status"
    if [ "$status" != 0 ]; then
        echo "./check failed: its output is in $log, the system kept in $sys" >&2
        exit 1
    fi
    [ "${KEEP:-}" = 1 ] || remove_system "$sys"
}

for part in $parts; do
    "run_$part"
done
