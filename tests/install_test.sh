#!/bin/sh
# The installed tree: programs, manual pages and docs in their places, the
# demo's one-shot path run from it, and the Debian package's file list where
# dpkg-deb exists, checked by lintian where that is installed.
#   sh tests/install_test.sh BUILD-DIR
set -eu
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/tavernix bin/tx_parms bin/tavernix-mkdemo \
         share/man/man1/tavernix.1.gz share/man/man1/tavercfg.1.gz share/man/man1/tx_parms.1.gz \
         share/man/man1/tavernix-mkdemo.1.gz share/man/man5/tavernix.ini.5.gz \
         share/doc/tavernix/README.md share/doc/tavernix/changelog.gz \
         share/doc/tavernix/copyright share/doc/tavernix/launcher.sh \
         share/doc/tavernix/demo/demo.sh share/doc/tavernix/systemd/tavernix.socket \
         share/doc/tavernix/systemd/tavernix@.service share/doc/tavernix/inetd/inetd.conf \
         share/doc/tavernix/callers/DOOR32.SYS; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/share/doc/tavernix/launcher.sh" ] || fail "the launcher is installed without its run bit"
[ -e "$build/tavercfg" ] && { [ -x "$prefix/bin/tavercfg" ] || fail "bin/tavercfg is not installed"; }
if [ -e "$build/dos/TXWAIT.COM" ]; then
  for f in TXWAIT.COM TXOPEN.COM TXTEST.COM; do
    [ -e "$prefix/share/tavernix/dos/$f" ] || fail "share/tavernix/dos/$f is not installed"
  done
fi
[ ! -e "$prefix/share/doc/tavernix/man" ] || fail "the manual sources are installed as docs"

# Manual pages: no warnings from groff, and man shows them.
for page in "$prefix"/share/man/man1/*.1.gz "$prefix"/share/man/man5/*.5.gz; do
  if command -v groff >/dev/null; then
    out=$(gzip -dc "$page" | groff -t -man -ww -z 2>&1) || fail "groff failed on $page"
    [ -z "$out" ] || fail "groff warns on $page: $out"
  fi
  if command -v man >/dev/null; then
    name=$(basename "$page" .gz | sed 's/\.[0-9]$//' | tr a-z A-Z)
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "$name" || fail "man does not show $page"
  fi
done

# The demo's one-shot path from the installed tree: door A is handed off.
(cd "$scratch" && sh "$prefix/share/doc/tavernix/demo/demo.sh" "$prefix/bin" oneshot A \
  >demo.out 2>&1) || fail "the installed demo failed: $(cat "$scratch/demo.out")"
[ -e "$scratch/demo-node/txexit1.A" ] || fail "the installed demo wrote no txexit1.A: $(cat "$scratch/demo.out")"
grep -q "tx_parms txexit1.A" "$scratch/demo.out" || fail "the demo did not print the exit file"
# On a terminal too the report is shown whole: a pager would stop the demo at its prompt.
if command -v script >/dev/null; then
  (cd "$scratch" && PAGER="echo A-PAGER-RAN" script -qec "stty rows 20 cols 80; \
    sh $prefix/share/doc/tavernix/demo/demo.sh $prefix/bin oneshot A" /dev/null \
    </dev/null >demo.tty 2>&1) || true
  ! grep -q "A-PAGER-RAN" "$scratch/demo.tty" || fail "the demo showed the report through a pager"
  grep -q "Last caller" "$scratch/demo.tty" || fail "the demo on a terminal showed no report: $(cat "$scratch/demo.tty")"
fi

# The Debian package.
if command -v dpkg-deb >/dev/null && command -v cpack >/dev/null; then
  (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" \
    -D CPACK_PACKAGING_INSTALL_PREFIX=/usr >cpack.out 2>&1) ||
    fail "cpack failed: $(cat "$scratch/cpack.out")"
  deb=$(ls "$scratch"/pkg/tavernix_*.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "no .deb made: $(cat "$scratch/cpack.out")"
  list=$(dpkg-deb -c "$deb" | awk '{print $NF}')
  for f in ./usr/bin/tavernix ./usr/bin/tx_parms ./usr/bin/tavernix-mkdemo \
           ./usr/share/man/man1/tavernix.1.gz ./usr/share/man/man5/tavernix.ini.5.gz \
           ./usr/share/doc/tavernix/copyright ./usr/share/doc/tavernix/README.md; do
    echo "$list" | grep -qx "$f" || fail "the package lacks $f"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = tavernix ] || fail "the package is not named tavernix"
  dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "Depends lacks libc6: $(dpkg-deb -f "$deb" Depends)"
  if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" \
      >"$scratch/lintian.out" 2>&1 || fail "lintian: $(grep -v '^running with root' "$scratch/lintian.out")"
  else
    echo "lintian missing: package not linted"
  fi
else
  echo "dpkg-deb or cpack missing: package not checked"
fi
echo "install test passed"
