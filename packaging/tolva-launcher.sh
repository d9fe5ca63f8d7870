#!/bin/sh
# Starts the TOLVA corporate banking client tool on the user's own BankDB.db.
#
# The program works on BankDB.db in its working directory. Installed, that directory is the
# user's data folder, $XDG_DATA_HOME/tolva (else ~/.local/share/tolva). On the first start the
# delivered database is copied there; an existing BankDB.db is never replaced.
#
# The folder holds the company's payment data, so nobody but its user may read or change what
# is in it: a folder that belongs to another account or that is a symbolic link, and a BankDB.db
# that is not a plain file of the user's own, are refused, and the program does not start. A
# folder or BankDB.db of the user's own that others may read or write is made the user's alone
# (chmod go-rwx: 700, 600), and the launcher says so. A refusal is written to standard error
# and, where there is a display, shown in a message box; so is what the launcher changed, once,
# before the program starts.
set -eu

here=$(dirname "$(readlink -f "$0")")
prefix=$(dirname "$here")
program="$prefix/lib/tolva/tolva"
notice="$prefix/lib/tolva/tolva-notice"
delivered="$prefix/share/tolva/BankDB.db"

# show CHINESE: for the clerk in a message box, where there is a display; returns when closed.
show() {
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$notice" ]; then
        "$notice" "$1" >/dev/null 2>&1 || true
    fi
}

# fail ENGLISH CHINESE: the reason on standard error, and for the clerk in a message box.
fail() {
    echo "tolva: $1" >&2
    show "$2"
    exit 1
}

# What the launcher changed, told on standard error at once and shown before the program starts.
changes=
tell() { # ENGLISH CHINESE
    echo "tolva: $1" >&2
    changes=${changes:+$changes

}$2
}

# private PATH SHOWN_PATH CHINESE_NAME: takes every right of group and others from PATH, a folder
# or file of the user's own, and says so; refuses when it stays open to them.
private() {
    before=$(stat -c '%a' -- "$1")
    [ $((0$before & 077)) -ne 0 ] || return 0
    if ! chmod go-rwx -- "$1" 2>/dev/null || [ $((0$(stat -c '%a' -- "$1") & 077)) -ne 0 ]; then
        fail "$2 is open to other users (mode $before) and cannot be made private: chmod go-rwx '$2'" \
            "$3可被其他用户访问，且无法更改其权限，为保护数据，程序未启动。
$2
请执行 chmod go-rwx 后再启动。"
    fi
    after=$(stat -c '%a' -- "$1")
    tell "$2 was open to other users (mode $before); made it private (mode $after)." \
        "$3原可被其他用户访问（权限 $before），已改为仅限本人访问（权限 $after）。
$2"
}

# Only an absolute XDG_DATA_HOME counts; a relative or empty one is ignored.
case "${XDG_DATA_HOME:-}" in
/*) data_home=$XDG_DATA_HOME ;;
*)
    [ -n "${HOME:-}" ] || fail "HOME is not set." "未设置用户主文件夹（HOME），程序无法启动。"
    data_home=$HOME/.local/share
    ;;
esac
folder=$data_home/tolva
user=$(id -u)

if [ ! -e "$folder" ] && [ ! -L "$folder" ]; then
    mkdir -p "$data_home" || fail "cannot create $data_home." "无法创建文件夹，程序无法启动。
$data_home"
    # Readable by its user only.
    mkdir -m 700 "$folder" 2>/dev/null || [ -d "$folder" ] ||
        fail "cannot create $folder." "无法创建数据文件夹，程序无法启动。
$folder"
fi

# The folder is judged as the program will find it: entered first, then the folder entered is
# checked, so that nothing can be put in its place between the check and the start.
[ ! -L "$folder" ] ||
    fail "$folder is a symbolic link; the data folder must be a folder of its own." \
        "数据文件夹是符号链接，为保护数据，程序未启动。
$folder"
cd -P -- "$folder" 2>/dev/null || fail "cannot enter $folder." "无法进入数据文件夹，程序无法启动。
$folder"
[ "$(stat -c '%d:%i' .)" = "$(stat -c '%d:%i' -- "$folder")" ] ||
    fail "$folder was replaced while the program started." \
        "数据文件夹在启动时被替换，为保护数据，程序未启动。
$folder"
[ "$(stat -c '%u' .)" = "$user" ] ||
    fail "$folder belongs to another account (owner $(stat -c '%U' .))." \
        "数据文件夹属于其他用户（$(stat -c '%U' .)），为保护数据，程序未启动。
$folder"
private . "$folder" "数据文件夹"
# A file of another account in the folder was put there while others could write in it (a
# journal that the store would play back into BankDB.db, for one): refused. BankDB.db itself is
# judged below.
stranger=$(find . -mindepth 1 -maxdepth 1 ! -name BankDB.db ! -user "$user" -print -quit 2>/dev/null) ||
    stranger=?
[ -z "$stranger" ] ||
    fail "$folder holds ${stranger#./}, which belongs to another account." \
        "数据文件夹中有其他用户的文件（${stranger#./}），为保护数据，程序未启动。
$folder"

if [ ! -e BankDB.db ] && [ ! -L BankDB.db ]; then
    [ -r "$delivered" ] ||
        fail "the delivered database $delivered is missing." "找不到随程序安装的数据库，请重新安装程序。
$delivered"
    # Copied under a temporary name, synced, and moved into place without replacing anything,
    # so an interrupted copy or a power loss never leaves a half-written BankDB.db that would be
    # kept from then on. Then the folder is synced, so that the new name is on the disk too.
    partial=$(mktemp ./.BankDB.db.XXXXXX) ||
        fail "cannot write in $folder." "无法写入数据文件夹，程序无法启动。
$folder"
    if ! cp "$delivered" "$partial" || ! sync -- "$partial" || ! mv -n "$partial" BankDB.db; then
        rm -f "$partial"
        fail "cannot copy the delivered database to $folder/BankDB.db." \
            "无法将数据库复制到数据文件夹，程序无法启动。
$folder"
    fi
    rm -f "$partial"
    # The copy is whole and in place, but its name may not survive a power loss: it stays (it
    # holds nothing of the clerk's yet, and a later start uses it), and this start is refused,
    # as the disk reports a fault.
    sync . ||
        fail "cannot sync $folder after copying the delivered database into it." \
            "数据库已复制到数据文件夹，但无法确认已写入磁盘，程序未启动。请检查磁盘后再启动。
$folder"
fi

# Only a plain file of the user's own, never a link to a file elsewhere.
if [ -L BankDB.db ] || [ ! -f BankDB.db ] || [ "$(stat -c '%u' BankDB.db)" != "$user" ]; then
    fail "$folder/BankDB.db is not a plain file of this user's own." \
        "数据文件BankDB.db不是当前用户自己的普通文件，为保护数据，程序未启动。
$folder/BankDB.db"
fi
private BankDB.db "$folder/BankDB.db" "数据文件BankDB.db"

[ -z "$changes" ] || show "$changes"
exec "$program" "$@"
