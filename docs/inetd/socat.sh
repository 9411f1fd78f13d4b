#!/bin/sh
# Telnet callers on port 2323 with socat: a launcher per connection in
# /srv/bbs/tavernix, with the connection as descriptor 3 ("[ports] 0 = socket 3 negotiate").
cd /srv/bbs/tavernix && exec socat TCP-LISTEN:2323,reuseaddr,fork EXEC:'/bin/sh /srv/bbs/tavernix/launcher.sh auto',fdin=3,fdout=3
