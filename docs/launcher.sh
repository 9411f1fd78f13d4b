#!/bin/sh
# Example launcher for Tavernix nodes, run by the BBS as its door (or by a
# socket-activated service for a standalone node: see the README). Copy it,
# then edit the settings below and the door list at the end for your doors.
#
# Tavernix starts no door itself: it ends by writing an exit file whose name
# says what to do next.
#   txexit<node>.<option>   the caller chose the door with that option
#                           (written in upper case), its drop file is written
#   txexit<node>.$$<n>      fatal error n: 1 caller file missing, 2 carrier lost,
#   txexit<node>.$<nn>      3 no FOSSIL port, 4 time up or idle, 5 wrong .PRM,
#                           7 .GAM missing, 8 .PRM missing, 9 sysop pressed F8,
#                           10, 11 and 6: a refused one-shot selection,
#                           12: the door server ended the call
#
# The caller comes back to the menu after each door, and goes back to the BBS
# on a door of type 0 ("Return to BBS") or any fatal error.
#
#   launcher.sh [NODE | FIRST-LAST | auto]   (default 1; run in the node's directory)
#
# NODE (1-255) runs that node; a range, or auto (nodes 1 to $TAVERNIX_NODES),
# takes a node no other call holds: the search starts after the node the last
# search took (kept in node.last beside the locks; the first node when there
# is none) and wraps around, so it seldom tries a busy one. A node is a
# number: 01 is node 1, in the lock, the exit file and /N alike. A node is
# held by a lock on node<N>.lock (flock, util-linux) for the whole call, and
# tavernix gets it as /N<N>, so one parameter file serves every node (its
# paths may carry %N). A lock file that cannot be opened is passed over with a
# message, for the next. A board with many nodes keeps the locks in a
# directory of their own (TAVERNIX_LOCKS), away from the node's files.
#
# The launcher's messages go to its standard error. A door's standard error,
# and the standard output of a door that talks on the socket or its own line,
# go to the node's door log ($TAVERNIX_DOORLOG), never to the caller: with the
# connection as standard output (inetd, tcpserver) they would reach him.
set -u
tavernix=${TAVERNIX:-tavernix}
prm=${TAVERNIX_PRM:-tavernix.prm}  # the parameter file; %N becomes the node number
nodecount=${TAVERNIX_NODES:-8}     # the nodes of "auto"
locks=${TAVERNIX_LOCKS:-.}         # where node<N>.lock lives
doors=${DOORS:-/srv/bbs/doors}
fd=${TAVERNIX_FD:-3}               # the caller's socket, as in "[ports] 0 = socket 3"
doorlog=${TAVERNIX_DOORLOG:-node%N.log}  # a door's messages; %N becomes the node number

say() { echo "launcher: $*" >&2; }

# inetd, tcpserver and socat hand the connection over as standard input.
# Door kits take a DOOR32.SYS handle of 0 for "no handle", so the connection
# moves to descriptor 3 ([ports] 0 = socket 3, with "negotiate" when the caller's
# telnet client reaches it directly), unless a socket is there already.
if [ -S /dev/stdin ] && ! [ -S /dev/fd/3 ]; then
  exec 3<&0
fi

# A line for the caller: on the connection when there is one, else on
# standard output (a BBS's terminal).
tell() {
  if [ -S "/dev/fd/$fd" ]; then
    printf '%s\r\n' "$1" >&"$fd"
  else
    printf '%s\r\n' "$1"
  fi
}

# A call that finds no free node gets one line and ends.
busy() {
  say "every node of $1 is busy"
  tell 'All nodes are busy, please call again later.'
  exit 0
}

# A launcher set up wrong ends the call with a line that tells the caller.
broken() {
  say "$1"
  tell 'The door menu is out of order, please call again later.'
  exit 1
}

# The node number in a word, as tavernix reads /N: digits, leading zeros
# dropped, 1 to 255. Sets $number (a shell of its own for each would cost
# a fork).
nodenumber() {
  number=$1
  case $number in '' | *[!0-9]*) return 1 ;; esac
  while case $number in 0?*) ;; *) false ;; esac; do number=${number#0}; done
  [ ${#number} -le 3 ] && [ "$number" -ge 1 ] && [ "$number" -le 255 ]
}

want=${1:-1}
first= last=
case $want in
  auto)
    nodenumber "$nodecount" ||
      broken "TAVERNIX_NODES is how many nodes auto tries, 1 to 255: '$nodecount' is not"
    first=1 last=$number
    ;;
  *-*)
    nodenumber "${want%%-*}" && first=$number && nodenumber "${want#*-}" && last=$number ||
      first=
    ;;
  *) nodenumber "$want" && first=$number && last=$number ;;
esac
if [ -z "$first" ] || [ "$first" -gt "$last" ]; then
  broken "nodes are 1 to 255: '$want' is no node, range or auto"
fi

node=
if command -v flock >/dev/null 2>&1; then
  # Where to start: after the node the last search took, else at the first.
  # A hint that is no node of the range is not used.
  count=$((last - first + 1))
  n=$first
  taken=
  { read -r taken <"$locks/node.last"; } 2>/dev/null
  case $taken in
    '' | *[!0-9]*) ;;
    *) [ ${#taken} -le 3 ] && [ "$taken" -ge "$first" ] && [ "$taken" -le "$last" ] &&
      n=$((taken + 1)) ;;
  esac
  tries=0
  while [ "$tries" -lt "$count" ]; do
    [ "$n" -le "$last" ] || n=$first
    # Descriptor 9 holds the lock until this shell ends; the programs it
    # starts inherit it, so a door left running keeps its node busy.
    if ! { command exec 9>>"$locks/node$n.lock"; } 2>/dev/null; then
      say "cannot open the lock file $locks/node$n.lock: node $n passed over"
    elif flock -n 9; then
      node=$n
      break
    fi
    exec 9>&-
    n=$((n + 1))
    tries=$((tries + 1))
  done
  [ -n "$node" ] || busy "$want"
  { echo "$node" >"$locks/node.last"; } 2>/dev/null
elif [ "$first" = "$last" ]; then
  node=$first  # one fixed node: the BBS gives it to one caller at a time
else
  say "taking a node of $want needs flock (util-linux)"
  exit 1
fi

# Every %N of the text becomes the node number: sets $withnode.
withnode() {
  t=$1
  withnode=
  while :; do
    case $t in
      *%N*)
        withnode=$withnode${t%%"%N"*}$node
        t=${t#*"%N"}
        ;;
      *)
        withnode=$withnode$t
        return
        ;;
    esac
  done
}
withnode "$prm" && prm=$withnode
withnode "$doorlog" && doorlog=$withnode
if ! { : >>"$doorlog"; } 2>/dev/null; then
  say "cannot write the door log $doorlog: a door's messages go to standard error"
  doorlog=/dev/stderr
fi

# Every door runs through tavernix's door runner: it keeps the caller's line
# (telnet, UTF-8), ends the door when the caller hangs up or his time is up,
# and lets the sysop watch the door. Its exit status says what comes next:
# 0 the menu again, 1 the door did not start (the menu again), 3 the caller
# hung up, 4 his time is up, 5 "Return to BBS" (door type 0, nothing run);
# 2 and 6 are errors it explains. See tavernix(1).
rundoor() { # directory, command...: sets status
  d=$1
  shift
  status=0
  "$tavernix" --door "$exitfile" --dir "$d" "$@" || status=$?
}
# A door started bare gets the line itself and none of that (a serial line
# passed through): the caller comes back to the menu whatever it returns.
baredoor() { # directory, command...: sets status
  d=$1
  shift
  (cd "$d" && exec "$@")
  status=0
}

while :; do
  # With /N, tavernix first removes the exit files of the node's earlier
  # runs, which would start a door the caller never chose.
  "$tavernix" "/P$prm" "/N$node"

  # A carrier loss while the last bytes drained leaves the selection's exit
  # file and a $$2 beside it: the caller is gone, start nothing.
  if [ -e "txexit$node.\$\$2" ]; then
    say "caller dropped carrier"
    exit 0
  fi

  exitfile=
  for f in "txexit$node".*; do
    [ -e "$f" ] && exitfile=$f && break
  done
  if [ -z "$exitfile" ]; then
    # The program's own error handler ran (it writes no exit file).
    say "tavernix left no exit file, back to the BBS"
    exit 1
  fi
  ext=${exitfile#"txexit$node".}

  # Only the known names below start anything: the extension is compared, never run.
  # shellcheck disable=SC2016  # the fatal extensions are literal "$" signs
  case $ext in
    '$$1') say "the BBS left no caller file" ;;
    '$$3') say "the caller's port could not be opened" ;;
    '$$4') say "caller out of time or idle" ;;
    '$$5'|'$$7') say "check the node's .PRM and .GAM files" ;;
    '$$8') say "the parameter file $prm is missing" ;;
    '$$9') say "the sysop sent the caller back" ;;
    '$$6'|'$10'|'$11') say "one-shot selection refused" ;;
    '$12') say "the door server ended the call (refused, or its one door done)" ;;
  esac
  case $ext in
    '$'*) exit 0 ;;
  esac

  case $ext in
    # A door with a directory per node (games file path DOORS\LORD\N%N\):
    # its drop file is in n<node>/. Door type 18 (DOOR32.SYS) on a socket
    # line: the door gets a socket at the descriptor its drop file names.
    A) rundoor "$doors/lord" ./lord "n$node/DOOR32.SYS" ;;
    # Doors on standard input and output get a terminal of the caller's size.
    B) rundoor "$doors/tw" ./tw2002 "DORINFO$node.DEF" ;;
    # A DOS door under DOSBox, the caller on its COM1 (docs/dos/README.md):
    # games file path DOORS\DOS\N%N\ for its DOOR.SYS, START.BAT takes the node.
    D) rundoor "$doors/dos" --dosbox "$doors/dosbox.conf" 'START.BAT %N' ;;
    # A door built with a Linux door kit that insists on a TCP socket.
    E) rundoor "$doors/odoor" --tcp ./odoor -d DOOR32.SYS ;;
    # A door behind a serial line, started bare: tavernix has closed the
    # line, so the door gets it as standard input and output (DOOR32.SYS
    # says 1, 0); hang-up and time are the door's own business then.
    F) baredoor "$doors/odoor" ./odoor -d DOOR32.SYS </dev/ttyS0 >/dev/ttyS0 ;;
    G) rundoor "$doors/bre" ./bre ;;
    # Any other selection: "Return to BBS" (status 5), or no door here.
    *) rundoor . ;;
  esac 2>>"$doorlog"
  case $status in
    0) ;;
    1) say "the door of $exitfile did not start, back to the menu" ;;
    3) say "caller dropped carrier in the door"; exit 0 ;;
    4) say "caller out of time in the door"; exit 0 ;;
    5) exit 0 ;;  # "Return to BBS"
    *) say "the door runner ended with status $status, back to the BBS"; exit 1 ;;
  esac
done
