#!/bin/sh
# The Tavernix demo: make a demo node in ./demo-node and run a session on it,
# then show the exit file and the drop file the session left.
#   sh docs/demo/demo.sh BUILD-DIR            the sysop is the caller (local)
#   sh docs/demo/demo.sh BUILD-DIR listen     a telnet caller on 127.0.0.1:2323
#   sh docs/demo/demo.sh BUILD-DIR oneshot X  hand door X off at once, no menu
# BUILD-DIR is a build directory or the bin directory of an installed tree
# (where the node maker is called tavernix-mkdemo).
set -eu
build=${1:-build}
mode=${2:-local}
address=${TAVERNIX_DEMO_ADDRESS:-127.0.0.1:2323}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
node=$(pwd)/demo-node
mkdemo=$build/mkdemo
[ -x "$mkdemo" ] || mkdemo=$build/tavernix-mkdemo

rm -rf "$node"
if [ "$mode" = listen ]; then
  "$mkdemo" "$node" --listen "$address"
else
  "$mkdemo" "$node"
fi
cd "$node"
# Only the demo node's own settings count here.
TAVERNIX_INI=$node/tavernix.ini
export TAVERNIX_INI
[ -f tavernix.ini ] || : >tavernix.ini

cat <<TEXT

The demo node is a BBS of type Maximus with one caller, Dana Demo, who has
an hour left. Pick a door by its letter and Enter:
  A  DOOR.SYS (52 lines)      B  DORINFO1.DEF      D  DOOR.SYS (31 lines)
  P  SFDOORS.DAT, password "demo"   C  off line    G  back to the BBS
  S  sysops only: refused, the menu comes back     ?  show the menu
Sysop keys: F8 sends the caller back to the BBS, F9 turns the display off/on.
TEXT
if [ "$mode" = listen ]; then
  echo "Waiting for one telnet caller: run  telnet ${address%:*} ${address##*:}  elsewhere."
fi
if [ "$mode" = oneshot ]; then
  "$build/tavernix" /Pdemo.prm "/S${3:-A}" || true
else
  if [ -t 0 ]; then
    printf '%s' "Press Enter to start the session... "
    read -r _ || true
  fi
  "$build/tavernix" /Pdemo.prm || true
fi

echo
echo "== What the session left in $node"
found=no
for f in txexit*; do
  [ -e "$f" ] || continue
  found=yes
  case $f in
    *.\$\$*|*.\$[0-9][0-9]) echo "Exit file $f: a fatal error (the launcher sends the caller back)" ;;
    *) echo "Exit file $f: the launcher starts door ${f#*.}" ;;
  esac
done
[ $found = yes ] || echo "No exit file."
if grep -q "Written " demo.log 2>/dev/null; then
  echo "Drop file(s):"
  # The log names them as DOS paths: "Written doors\tw\DORINFO1.DEF File".
  grep "Written " demo.log | tr -d '\r' | sed 's/^.*Written /  /; s/ File$//; s|\\|/|g'
else
  echo "No drop file (this door needs none)."
fi
for f in txexit*; do
  [ -e "$f" ] || continue
  echo
  echo "== tx_parms $f"
  # All of it at once: a pager would stop the demo at its prompt.
  if [ -x "$build/tx_parms" ]; then
    PAGER=cat "$build/tx_parms" "$f" || true
  fi
done
echo
echo "== demo.log"
cat demo.log
