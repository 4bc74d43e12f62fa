#!/usr/bin/env bash
# A PostgreSQL server of our own:
#   scripts/pg.sh start DATADIR PORT [scratch] | stop DATADIR
#   scripts/pg.sh standby PRIMARY PRIMARY_PORT STANDBY_DATADIR STANDBY_PORT [scratch] | promote DATADIR
#   scripts/pg.sh sync DATADIR on|off
# Listens on 127.0.0.1:PORT (or on the listen_addresses set in DATADIR/postgresql.conf) with the role sa
# (password 580947) and the database ltczgl. PostgreSQL refuses to run as root, so under root it runs as the
# user postgres.
# A server flushes every commit to disk. scratch starts one for tests whose data may be thrown away: it does not
# flush (fsync=off), which is faster, but a machine that stops may leave its database broken. Never for an office.
# standby copies a running server by streaming replication into STANDBY_DATADIR and starts it as a hot standby
# that follows it; PRIMARY is the running server's data directory on this machine, or its host name or IP. sync on
# makes the server of DATADIR confirm each commit only once the standby holds it; sync off lets it go on alone
# while the standby is down. promote turns the standby of DATADIR into the writable server.
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[[ -x "$bindir/pg_ctl" ]] || { echo "找不到 PostgreSQL 服务器程序（/usr/lib/postgresql/*/bin）" >&2; exit 1; }

as_owner() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

start() {
    local datadir port flush=""
    datadir=$(realpath -m "$1")
    port=$2
    case "${3:-}" in
        "") ;;
        scratch) flush="-c fsync=off" ;;
        *) echo "未知的选项：$3（只能是 scratch）" >&2; exit 2 ;;
    esac
    mkdir -p "$datadir"
    [[ $(id -u) -eq 0 ]] && chown postgres:postgres "$datadir" && chmod 700 "$datadir"
    if [[ ! -f "$datadir/PG_VERSION" ]]; then
        as_owner "$bindir/initdb" -D "$datadir" -U postgres -E UTF8 --no-locale \
            --auth-local=trust --auth-host=scram-sha-256 >/dev/null
    fi
    # A listen address typed into postgresql.conf (an office network) wins over the loopback default: on the
    # command line it would silently override the file.
    local listen="-c listen_addresses=127.0.0.1"
    grep -Eq '^[[:space:]]*listen_addresses[[:space:]]*=' "$datadir/postgresql.conf" && listen=""
    as_owner "$bindir/pg_ctl" -D "$datadir" -l "$datadir/server.log" -w -t 60 \
        -o "-p $port -k $datadir $listen $flush" start >/dev/null
    local psql=("$bindir/psql" -h "$datadir" -p "$port" -U postgres -v ON_ERROR_STOP=1 -qAt)
    if [[ -z $(as_owner "${psql[@]}" -d postgres -c "select 1 from pg_roles where rolname='sa'") ]]; then
        as_owner "${psql[@]}" -d postgres -c "create role sa login superuser password '580947'"
    fi
    if [[ -z $(as_owner "${psql[@]}" -d postgres -c "select 1 from pg_database where datname='ltczgl'") ]]; then
        as_owner "${psql[@]}" -d postgres -c "create database ltczgl owner sa encoding 'UTF8'"
    fi
    echo "PostgreSQL 已在 127.0.0.1:$port 运行（数据：$datadir）"
}

stop() {
    local datadir
    datadir=$(realpath -m "$1")
    [[ -f "$datadir/postmaster.pid" ]] || return 0
    as_owner "$bindir/pg_ctl" -D "$datadir" -m fast -w stop >/dev/null
}

# The name the standby gives itself on the primary, which synchronous_standby_names waits for.
standby_name=lanting_standby

# psql as postgres on the running server of a data directory, through its socket in that directory.
local_psql() {
    local datadir=$1
    shift
    [[ -f "$datadir/postmaster.pid" ]] || { echo "服务器未运行（数据：$datadir）" >&2; exit 1; }
    as_owner "$bindir/psql" -h "$datadir" -p "$(sed -n 4p "$datadir/postmaster.pid")" -U postgres -d postgres \
        -v ON_ERROR_STOP=1 -qAt "$@"
}

# A reloaded setting takes effect a moment later: waits until QUERY gives EXPECTED, at most ten seconds.
wait_for() {
    local datadir=$1 query=$2 expected=$3 tries=0
    until [[ $(local_psql "$datadir" -c "$query") == "$expected" ]]; do
        ((++tries <= 100)) || { echo "服务器没有按设置生效：$query" >&2; exit 1; }
        sleep 0.1
    done
}

standby() {
    local primary=$1 primary_port=$2 datadir port host
    datadir=$(realpath -m "$3")
    port=$4
    if [[ -d "$primary" ]]; then host=127.0.0.1; else host=$primary; fi
    if [[ -e "$datadir" && -n $(ls -A "$datadir") ]]; then
        echo "备用服务器的数据文件夹不是空的：$datadir" >&2
        exit 1
    fi
    mkdir -p "$datadir"
    [[ $(id -u) -eq 0 ]] && chown postgres:postgres "$datadir" && chmod 700 "$datadir"
    # -R leaves standby.signal and the primary's address, application name included, in postgresql.auto.conf.
    # The primary's sockets live in its data directory; pg_basebackup warns for each that it leaves them out.
    # The folder was empty: a copy that broke off leaves nothing behind, so that the command can be run again.
    if ! as_owner "$bindir/pg_basebackup" -D "$datadir" -R -X stream -c fast \
        -d "host=$host port=$primary_port user=sa password=580947 application_name=$standby_name" \
        2> >(grep -v 'skipping special file' >&2 || true); then
        rm -rf "$datadir"
        echo "无法从 $host:$primary_port 复制数据库，备用服务器未建立" >&2
        exit 1
    fi
    # A promoted standby must not wait for a standby of its own: the primary's setting stays behind.
    as_owner sed -i '/^synchronous_standby_names/d' "$datadir/postgresql.auto.conf"
    as_owner truncate -s 0 "$datadir/server.log"
    start "$datadir" "$port" "${5:-}" >/dev/null
    # Only a standby that streams can be named for synchronous commits: wait until it does.
    wait_for "$datadir" "select status from pg_stat_wal_receiver" streaming
    echo "备用服务器已在端口 $port 运行，跟随 $host:$primary_port（数据：$datadir）"
}

promote() {
    local datadir
    datadir=$(realpath -m "$1")
    as_owner "$bindir/pg_ctl" -D "$datadir" -w -t 60 promote >/dev/null
    local_psql "$datadir" -c "alter system reset synchronous_standby_names" -c "select pg_reload_conf()" >/dev/null
    echo "备用服务器已成为主服务器（数据：$datadir）"
}

sync_standby() {
    local datadir
    datadir=$(realpath -m "$1")
    case "$2" in
        on)
            # Waiting for a standby that is not there would hold every commit of the office.
            if [[ -z $(local_psql "$datadir" -c \
                "select 1 from pg_stat_replication where application_name = '$standby_name'") ]]; then
                echo "备用服务器没有连接到这台服务器，未开启同步" >&2
                exit 1
            fi
            local_psql "$datadir" -c "alter system set synchronous_standby_names = '$standby_name'" \
                -c "select pg_reload_conf()" >/dev/null
            wait_for "$datadir" "select sync_state from pg_stat_replication where application_name = '$standby_name'" \
                sync
            echo "已开启同步：每次提交都等备用服务器保存后才确认"
            ;;
        off)
            local_psql "$datadir" -c "alter system reset synchronous_standby_names" \
                -c "select pg_reload_conf()" >/dev/null
            wait_for "$datadir" "show synchronous_standby_names" ""
            echo "已关闭同步：主服务器不再等备用服务器"
            ;;
        *) echo "用法：$0 sync DATADIR on|off" >&2; exit 2 ;;
    esac
}

case "${1:-}" in
    start) start "$2" "$3" "${4:-}" ;;
    stop) stop "$2" ;;
    standby) standby "$2" "$3" "$4" "$5" "${6:-}" ;;
    promote) promote "$2" ;;
    sync) sync_standby "$2" "$3" ;;
    *)
        echo "用法：$0 start DATADIR PORT [scratch] | stop DATADIR" \
            "| standby PRIMARY PRIMARY_PORT STANDBY_DATADIR STANDBY_PORT [scratch] | promote DATADIR" \
            "| sync DATADIR on|off" >&2
        exit 2
        ;;
esac
