#!/bin/sh
# Telnet callers on port 2323 without inetd or systemd: tcpserver (ucspi-tcp)
# starts a launcher per connection in /srv/bbs/tavernix, at most 16 at once: more
# than the launcher's 8 nodes, so that a caller beyond them hears that every node
# is busy instead of waiting in silence for tcpserver to take his connection.
# The connection is standard input and output; the launcher moves it to
# descriptor 3 ("[ports] 0 = socket 3 negotiate"). -l 0, -H and -R skip the DNS
# look-ups of its own name and the caller's and the ident look-up, which would
# keep every caller waiting on a resolver; -D sends without delay (no Nagle), so
# keys typed together are echoed at once.
cd /srv/bbs/tavernix && exec tcpserver -l 0 -D -HR -c 16 0.0.0.0 2323 /bin/sh /srv/bbs/tavernix/launcher.sh auto
