#!/bin/sh
# wwiv-door.sh NODE [SOCKET]: the launcher in the Tavernix directory for WWIV's
# node NODE. WWIV's chain line: /srv/bbs/tavernix/wwiv-door.sh %N %H
# With exec mode "none" SOCKET (%H) is the caller's socket, on whatever
# descriptor wwivd left it (4, or 5 beside a second listener); it moves to
# descriptor 3, where "[ports] 0 = socket 3" finds it, and descriptor 3's
# listening socket is closed here. With STDIO, %H is no descriptor: nothing moves.
cd /srv/bbs/tavernix || exit 1
case ${2:-} in
  '' | *[!0-9]* | 0 | 1 | 2) ;;
  3) ;;
  *) [ -S "/dev/fd/$2" ] && eval "exec 3<&$2 $2<&-" ;;
esac
exec ./launcher.sh "$1"
