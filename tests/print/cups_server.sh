#!/usr/bin/env bash
# Starts or stops a private CUPS scheduler for the printing tests: its configuration, spool, logs and socket live
# in DIR (under the build folder), it listens on no network address, shares nothing and browses nothing, and
# every step is bounded in time. Clients reach it through CUPS_SERVER=DIR/cups.sock (see the queues below).
#   cups_server.sh start DIR    leaves DIR/cups.sock, or DIR/skipped (why it cannot run)
#   cups_server.sh stop DIR
# Queues: est03-arquivo (the default: cups-pdf's PostScript driver writing DIR/out/impresso.ps),
# est03-pdf (Debian's cups-pdf PDF printer), est03-recusa (cups-pdf, rejecting jobs: "Sem papel na bandeja") and
# est03-parada (cups-pdf, stopped: "Em manutenção").
set -euo pipefail
action=$1
dir=$(realpath -m "$2")

skip() {
  echo "$1" > "$dir/skipped"
  echo "Printing tests skipped: $1"
  exit 0
}

case $action in
  start)
    rm -rf "$dir"
    mkdir -p "$dir"/{spool/tmp,cache,state,log,out,conf}
    command -v cupsd > /dev/null || [ -x /usr/sbin/cupsd ] || skip "the cups package is not installed"
    command -v lpadmin > /dev/null || [ -x /usr/sbin/lpadmin ] || skip "the cups-client package is not installed"
    export PATH=$PATH:/usr/sbin
    ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
    [ -f "$ppd" ] || skip "the printer-driver-cups-pdf package is not installed"
    # A Unix socket's path has at most 107 characters.
    socket=$dir/cups.sock
    if [ ${#socket} -gt 100 ]; then
      base=$(mktemp -d /tmp/est03-cups.XXXXXX)
      echo "$base" > "$dir/base"
      socket=$base/cups.sock
    fi
    # Run as root, the scheduler runs filters as the user lp: they must reach the spool.
    chmod 755 "$dir" "$dir/spool"
    chmod 1777 "$dir/spool/tmp"
    cat > "$dir/conf/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat > "$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/spool/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice Yes
CONF
    if [ "$(id -u)" -ne 0 ]; then
      echo "User $(id -un)" >> "$dir/conf/cups-files.conf"
      echo "Group $(id -gn)" >> "$dir/conf/cups-files.conf"
    fi
    cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" > "$dir/log/cupsd.out" 2>&1 &
    echo $! > "$dir/cupsd.pid"
    [ "$socket" = "$dir/cups.sock" ] || ln -s "$socket" "$dir/cups.sock"
    export CUPS_SERVER=$socket
    for _ in $(seq 1 100); do
      timeout 5 lpstat -r > /dev/null 2>&1 && break
      kill -0 "$(cat "$dir/cupsd.pid")" 2> /dev/null || { cat "$dir/log/cupsd.out" "$dir/log/error_log" 2> /dev/null || true; skip "the CUPS scheduler did not start"; }
      sleep 0.1
    done
    timeout 5 lpstat -r > /dev/null 2>&1 || skip "the CUPS scheduler does not answer"
    add() { timeout 20 lpadmin "$@" 2>&1 | grep -v -e deprecated || true; }
    add -p est03-arquivo -E -v "file://$dir/out/impresso.ps" -P "$ppd"
    add -p est03-pdf -E -v cups-pdf:/ -P "$ppd"
    add -p est03-recusa -E -v cups-pdf:/ -P "$ppd"
    add -p est03-parada -E -v cups-pdf:/ -P "$ppd"
    timeout 20 lpadmin -d est03-arquivo
    timeout 20 cupsreject -r "Sem papel na bandeja" est03-recusa
    timeout 20 cupsdisable -r "Em manutenção" est03-parada
    timeout 5 lpstat -p -d
    ;;
  stop)
    if [ -f "$dir/cupsd.pid" ]; then
      pid=$(cat "$dir/cupsd.pid")
      if kill "$pid" 2> /dev/null; then
        for _ in $(seq 1 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
      fi
    fi
    [ -f "$dir/base" ] && rm -rf "$(cat "$dir/base")"
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
