#!/bin/sh
# Make a demo node in ./demo-node and hand a caller off to door A in one-shot
# mode: what a BBS launcher script does with "tavernix /Pdemo.prm /SA".
#   sh docs/demo/demo.sh BUILD-DIR
set -eu
build=${1:-build}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
node=$(pwd)/demo-node

rm -rf "$node"
"$build/mkdemo" "$node"
cd "$node"

echo
echo "== tavernix /Pdemo.prm /SA"
"$build/tavernix" /Pdemo.prm /SA

echo
echo "== files the hand-off left in $node"
ls -l txexit* doors/lord
for f in txexit*; do
  echo
  echo "== exit file $f"
  if [ -x "$build/tx_parms" ]; then
    "$build/tx_parms" "$f"
  fi
done
echo
echo "== drop file doors/lord/DOOR.SYS (first lines)"
head -n 12 doors/lord/DOOR.SYS
echo
echo "== log file demo.log"
cat demo.log
