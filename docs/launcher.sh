#!/bin/sh
# Example launcher for one Tavernix node, run by the BBS as its door (or by a
# socket-activated service for a standalone node: see the README).
#
# Tavernix starts no door itself: it ends by writing an exit file whose name
# says what to do next.
#   txexit<task>.<option>   the caller chose the door with that option
#                           (written in upper case), its drop file is written
#   txexit<task>.$$<n>      fatal error n: 1 caller file missing, 2 carrier lost,
#   txexit<task>.$<nn>      3 no FOSSIL port, 4 time up or idle, 5 wrong .PRM,
#                           7 .GAM missing, 8 .PRM missing, 9 sysop pressed F8,
#                           10, 11 and 6: a refused one-shot selection
#
# The caller comes back to the menu after each door, and goes back to the BBS
# on a door of type 0 ("Return to BBS") or any fatal error.
#
#   sh launcher.sh [TASK]   (default 1; run in the node's directory)
set -u
task=${1:-1}
tavernix=${TAVERNIX:-tavernix}
prm=${TAVERNIX_PRM:-node$task.prm}
doors=${DOORS:-/srv/bbs/doors}

# The door type in an exit file: the session record holds the games record at
# offset 766, whose door type is the 16-bit number at its offset 155.
doortype() {
  od -An -td2 -j 921 -N2 "$1" | tr -d ' '
}

while :; do
  # Old exit files would start a door the caller never chose.
  rm -f "txexit$task".*

  "$tavernix" "/P$prm"

  # A carrier loss while the last bytes drained leaves the selection's exit
  # file and a $$2 beside it: the caller is gone, start nothing.
  if [ -e "txexit$task.\$\$2" ]; then
    echo "launcher: caller dropped carrier" >&2
    exit 0
  fi

  exitfile=
  for f in "txexit$task".*; do
    [ -e "$f" ] && exitfile=$f && break
  done
  if [ -z "$exitfile" ]; then
    # The program's own error handler ran (it writes no exit file).
    echo "launcher: tavernix left no exit file, back to the BBS" >&2
    exit 1
  fi
  ext=${exitfile#"txexit$task".}

  # Only the known names below start anything: the extension is compared, never run.
  # shellcheck disable=SC2016  # the fatal extensions are literal "$" signs
  case $ext in
    '$$1') echo "launcher: the BBS left no caller file" >&2 ;;
    '$$3') echo "launcher: the caller's port could not be opened" >&2 ;;
    '$$4') echo "launcher: caller out of time or idle" >&2 ;;
    '$$5'|'$$7'|'$$8') echo "launcher: check the node's .PRM and .GAM files" >&2 ;;
    '$$9') echo "launcher: the sysop sent the caller back" >&2 ;;
    '$$6'|'$10'|'$11') echo "launcher: one-shot selection refused" >&2 ;;
  esac
  case $ext in
    '$'*) exit 0 ;;
  esac
  [ "$(doortype "$exitfile")" = 0 ] && exit 0  # "Return to BBS"

  case $ext in
    A) (cd "$doors/lord" && exec ./lord) ;;
    B) (cd "$doors/tw" && exec ./tw2002 "DORINFO$task.DEF") ;;
    D) (cd "$doors/den" && exec dosemu -dumb -E "den.exe") ;;
    # A door built with a Linux door kit, reading the DOOR32.SYS of door type
    # 18. A telnet caller's socket is still open here (this shell inherited it
    # from the BBS and handed it to tavernix), so the door gets it too.
    E) (cd "$doors/odoor" && exec ./odoor -d DOOR32.SYS) ;;
    # The same kind of door behind a serial line: tavernix has closed the line,
    # so the door gets it as standard input and output (DOOR32.SYS says 1, 0).
    F) (cd "$doors/odoor" && exec ./odoor -d DOOR32.SYS </dev/ttyS0 >/dev/ttyS0) ;;
    *) echo "launcher: no door for $exitfile" >&2 ;;
  esac
done
