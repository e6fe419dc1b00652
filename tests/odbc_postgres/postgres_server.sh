#!/usr/bin/env bash
# Starts or stops a private PostgreSQL server for the ODBC tests: its data and its Unix socket live in DIR (under
# the build folder), it listens on no network address, and every step is bounded in time.
#   postgres_server.sh start DIR    leaves DIR/socket (the socket's folder) or DIR/skipped (why it cannot run)
#   postgres_server.sh stop DIR
# PostgreSQL refuses to run as root: as root the server runs as the unprivileged user nobody. When nobody cannot
# reach DIR (a closed parent folder), data and socket go to a private folder under /tmp, which DIR/socket
# points to.
set -euo pipefail
action=$1
dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)

skip() {
  echo "$1" > "$dir/skipped"
  echo "PostgreSQL ODBC tests skipped: $1"
  exit 0
}

as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

case $action in
  start)
    rm -rf "$dir"
    mkdir -p "$dir"
    [ -n "$bin" ] && [ -x "$bin/initdb" ] || skip "the postgresql package is not installed"
    odbcinst -q -d -n "PostgreSQL Unicode" > /dev/null 2>&1 || skip "the odbc-postgresql driver is not registered"
    base=$dir
    if [ "$(id -u)" -eq 0 ]; then
      chown nobody "$dir"
      if ! runuser -u nobody -- test -w "$dir"; then
        base=$(mktemp -d /tmp/est03-postgres.XXXXXX)
        chown nobody "$base"
        echo "$base" > "$dir/base"
      fi
    fi
    mkdir -p "$base/socket"
    [ "$base" = "$dir" ] || ln -s "$base/socket" "$dir/socket"
    [ "$(id -u)" -ne 0 ] || chown nobody "$base/socket"
    as_server_user timeout 60 "$bin/initdb" -D "$base/data" -U est03 --auth=trust -E UTF8 --locale=C.UTF-8 \
      > "$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; exit 1; }
    as_server_user timeout 60 "$bin/pg_ctl" -D "$base/data" -l "$base/server.log" -w -t 30 \
      -o "-c listen_addresses='' -k $base/socket -c fsync=off -c full_page_writes=off" start \
      || { cat "$base/server.log"; exit 1; }
    ;;
  stop)
    base=$dir
    [ -f "$dir/base" ] && base=$(cat "$dir/base")
    if [ -n "$bin" ] && [ -f "$base/data/postmaster.pid" ]; then
      as_server_user timeout 60 "$bin/pg_ctl" -D "$base/data" -m fast -w -t 30 stop
    fi
    [ "$base" = "$dir" ] || rm -rf "$base"
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
