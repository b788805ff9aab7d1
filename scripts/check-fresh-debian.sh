#!/usr/bin/env bash
# Runs the README's test command in a clean Debian 12 (bookworm) root made with
# debootstrap from Debian's own packages, as a new machine would: nothing
# installed beforehand but the minimal base system, the project copied in as a
# clean export of the current commit (uncommitted changes are not part of it).
# Prints how long each phase took and the exit status of the test command.
# With --run-command it runs the README's run command instead (no display, so
# it builds the program and says how to run it) and tells what that installed.
#
#   sudo scripts/check-fresh-debian.sh [--rebuild-base] [--run-command] [DIR]
#
# DIR (default $QUORVEL_FRESH_DIR or /var/tmp/quorvel-fresh-debian) holds, all
# outside the repository:
#   cache/        debootstrap's downloads
#   base/         the pristine debootstrapped root, made once (--rebuild-base redoes it)
#   apt-archives/ the .deb files the set-up downloads inside the root, kept between runs
#   root/         this run's root: a fresh copy of base/, left for inspection afterwards
#   last-run.log  everything the command printed, each line with its time
# The mirrors are the ones this machine's apt uses ($QUORVEL_DEBIAN_MIRROR and
# $QUORVEL_DEBIAN_SECURITY_MIRROR override them).
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD
suite=bookworm

# Every "URI SUITE" pair of the deb entries apt reads here, in both formats.
apt_entries() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk '$1 == "deb" {
      i = 2
      if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
      print $i, $(i + 1)
    }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
    {
      types = ""; uris = ""; suites = ""; enabled = 1
      for (k = 1; k <= NF; k++) {
        if ($k ~ /^#/ || index($k, ":") == 0) continue
        key = tolower(substr($k, 1, index($k, ":") - 1))
        value = substr($k, index($k, ":") + 1)
        if (key == "types") types = value
        else if (key == "uris") uris = value
        else if (key == "suites") suites = value
        else if (key == "enabled" && value ~ /[Nn]o/) enabled = 0
      }
      if (!enabled || types !~ /(^|[ \t])deb([ \t]|$)/) next
      n = split(uris, u, " "); m = split(suites, s, " ")
      for (a = 1; a <= n; a++) for (b = 1; b <= m; b++) print u[a], s[b]
    }' "$file"
  done
}
mirror_for() {
  apt_entries | awk -v suite="$1" '$2 == suite { print $1; exit }'
}

mounted=()
unmount_all() {
  # Whatever the test command left running in the root goes first, or the
  # mounts under it stay busy.
  local proc pid
  for proc in /proc/[0-9]*; do
    if [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ]; then
      pid=${proc#/proc/}
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
  mounted=()
}

# Refuses to go on while anything is mounted under a folder about to be removed.
assert_unmounted() {
  if findmnt -rn -o TARGET | grep -q "^$1\(/\|$\)"; then
    echo "fresh root: something is still mounted under $1; unmount it first" >&2
    exit 1
  fi
}

now() { echo "${EPOCHREALTIME/,/.}"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f s", b - a }'; }

mount_at() {
  mkdir -p "$root$2"
  mount "${@:3}" "$1" "$root$2"
  mounted+=("$root$2")
}

# Runs a command line in the root as a fresh login would, with nothing of this
# shell's environment but what the network needs.
in_root() { chroot "$root" /usr/bin/env -i "${chroot_env[@]}" /bin/bash -c "$1"; }

# The whole script is read before main runs, so a checkout that changes this
# file during a run does not disturb the run.
main() {
  rebuild_base=false
  command=test
  dir=${QUORVEL_FRESH_DIR:-/var/tmp/quorvel-fresh-debian}
  for arg in "$@"; do
    case "$arg" in
      --rebuild-base) rebuild_base=true ;;
      --run-command) command=run ;;
      -*) echo "usage: $0 [--rebuild-base] [--run-command] [DIR]" >&2; exit 2 ;;
      *) dir=$arg ;;
    esac
  done
  [ "$(id -u)" -eq 0 ] || { echo "fresh root: debootstrap, mount and chroot need root" >&2; exit 2; }
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  case "$dir/" in
    "$project"/*) echo "fresh root: $dir is inside the repository; choose a folder outside it" >&2; exit 2 ;;
  esac
  root=$dir/root
  mirror=${QUORVEL_DEBIAN_MIRROR:-$(mirror_for "$suite")}
  security_mirror=${QUORVEL_DEBIAN_SECURITY_MIRROR:-$(mirror_for "$suite-security")}
  mirror=${mirror:-http://deb.debian.org/debian}
  security_mirror=${security_mirror:-http://deb.debian.org/debian-security}

  if ! command -v debootstrap >/dev/null 2>&1; then
    apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends debootstrap
  fi

  trap unmount_all EXIT
  trap 'exit 130' INT TERM

  # ---- base system ----------------------------------------------------------
  if $rebuild_base || [ ! -f "$dir/base/.complete" ]; then
    assert_unmounted "$dir/base"
    rm -rf "$dir/base"
    mkdir -p "$dir/cache"
    echo "fresh root: debootstrap $suite from $mirror"
    started=$(now)
    debootstrap --variant=minbase --cache-dir="$dir/cache" "$suite" "$dir/base" "$mirror"
    # A Debian 12 machine's own sources: the release, its updates and security.
    rm -f "$dir/base/etc/apt/sources.list"
    cat >"$dir/base/etc/apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: $mirror
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security_mirror
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    elapsed "$started" "$(now)" >"$dir/base/.complete"
  fi
  debootstrap_time="$(cat "$dir/base/.complete") (made $(date -r "$dir/base/.complete" '+%F %R'))"

  # ---- this run's root -------------------------------------------------------
  assert_unmounted "$root"
  echo "fresh root: a fresh copy of the base system in $root"
  rm -rf "$root"
  cp -a "$dir/base" "$root"
  rm -f "$root/.complete"

  # What this machine's network needs and Debian does not ship: name resolution,
  # the apt settings of the local mirror, the certificate authorities that the
  # local administrator added (picked up when ca-certificates installs).
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  apt-config dump | grep -E '^Acquire::([a-z]+::Proxy|Check-Valid-Until|Check-Date)' \
    >"$root/etc/apt/apt.conf.d/90local-network" || true
  if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  fi
  chroot_env=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb)
  [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && chroot_env+=("NODE_EXTRA_CA_CERTS=$NODE_EXTRA_CA_CERTS")

  workdir=/root/blackjack-quorvel
  mkdir -p "$root$workdir"
  git -C "$project" archive --format=tar HEAD | tar -x -C "$root$workdir"
  commit=$(git -C "$project" rev-parse --short HEAD)
  if [ -n "$(git -C "$project" status --porcelain --untracked-files=no)" ]; then
    echo "fresh root: note: uncommitted changes are not part of the export of $commit"
  fi

  mount_at proc /proc -t proc
  mount_at sysfs /sys -t sysfs
  mount_at /dev /dev --bind
  mount_at /dev/pts /dev/pts --bind
  mount_at shm /dev/shm -t tmpfs -o mode=1777
  mount_at tmp /tmp -t tmpfs -o mode=1777
  mkdir -p "$dir/apt-archives"
  mount_at "$dir/apt-archives" /var/cache/apt/archives --bind

  # ---- the README's command --------------------------------------------------
  echo "fresh root: $root, Debian $(cat "$root/etc/debian_version"), project at $commit"
  echo "fresh root: before scripts/$command.sh, node is $(in_root 'command -v node || echo absent')"
  log=$dir/last-run.log
  started=$(now)
  : >"$log.tmp"
  set +e
  in_root "cd $workdir && exec scripts/$command.sh" </dev/null 2>&1 |
    while IFS= read -r line || [ -n "$line" ]; do
      printf '%s\n' "$line"
      printf '%s %s\n' "${EPOCHREALTIME/,/.}" "$line" >>"$log.tmp"
    done
  status=${PIPESTATUS[0]}
  outcome=$status
  set -e
  finished=$(now)
  mv "$log.tmp" "$log"
  if [ "$command" = run ]; then
    node_after=$(in_root 'command -v node || echo absent')
    npm_after=$(in_root 'command -v npm || echo absent')
    # Without a display the run command stops with status 2 once the program is built.
    if [ "$status" -eq 2 ] && [ -x "$root$workdir/build/blackjack-quorvel" ]; then
      status=0
      outcome="2 (no display; the program is built)"
    fi
  fi
  unmount_all

  # Phases are told apart by the lines the test command prints as it enters each.
  echo
  echo "== fresh Debian 12 root: scripts/$command.sh at $commit, exit status $outcome"
  echo "debootstrap: $debootstrap_time"
  if [ "$command" = run ]; then
    echo "after the run command: node $node_after, npm $npm_after"
    echo "warnings printed: $(grep -ci 'warning' "$log" || true)"
  fi
  awk -v end="$finished" -v begin="$started" -v command="$command" '
    $2 == "==" {
      name = substr($0, index($0, "== ") + 3)
      if (n > 0) printf "%s: %.0f s\n", names[n], $1 - at[n]
      n++; names[n] = name; at[n] = $1
    }
    END {
      if (n > 0) printf "%s: %.0f s\n", names[n], end - at[n]
      printf "scripts/%s.sh in all: %.0f s\n", command, end - begin
    }' "$log"
  echo "log: $log"
  exit "$status"
}

main "$@"
