#!/bin/sh
# Starts the TOLVA corporate banking client tool on the user's own BankDB.db.
#
# The program works on BankDB.db in its working directory. Installed, that directory is the
# user's data folder, $XDG_DATA_HOME/tolva (else ~/.local/share/tolva). On the first start the
# delivered database is copied there; an existing BankDB.db is never replaced.
#
# The folder holds the company's payment data, so nobody but its user may change what is in it:
# a folder that belongs to another account, that others may write in, or that is a symbolic
# link, and a BankDB.db that is not a plain file of the user's own, are refused, and the program
# does not start. A refusal is written to standard error and, where there is a display, shown in
# a message box.
set -eu

here=$(dirname "$(readlink -f "$0")")
prefix=$(dirname "$here")
program="$prefix/lib/tolva/tolva"
notice="$prefix/lib/tolva/tolva-notice"
delivered="$prefix/share/tolva/BankDB.db"

# fail ENGLISH CHINESE: the reason on standard error, and for the clerk in a message box.
fail() {
    echo "tolva: $1" >&2
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$notice" ]; then
        "$notice" "$2" >/dev/null 2>&1 || true
    fi
    exit 1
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
if [ $((0$(stat -c '%a' .) & 022)) -ne 0 ]; then
    fail "others may write in $folder (mode $(stat -c '%a' .)); make it yours alone: chmod go-w '$folder'" \
        "数据文件夹可被其他用户写入，为保护数据，程序未启动。
$folder
请对该文件夹执行 chmod go-w 后再启动。"
fi

if [ ! -e BankDB.db ] && [ ! -L BankDB.db ]; then
    [ -r "$delivered" ] ||
        fail "the delivered database $delivered is missing." "找不到随程序安装的数据库，请重新安装程序。
$delivered"
    # Copied under a temporary name and moved into place without replacing anything, so an
    # interrupted copy never leaves a half-written BankDB.db that would be kept from then on.
    partial=$(mktemp ./.BankDB.db.XXXXXX) ||
        fail "cannot write in $folder." "无法写入数据文件夹，程序无法启动。
$folder"
    if ! cp "$delivered" "$partial" || ! mv -n "$partial" BankDB.db; then
        rm -f "$partial"
        fail "cannot copy the delivered database to $folder/BankDB.db." \
            "无法将数据库复制到数据文件夹，程序无法启动。
$folder"
    fi
    rm -f "$partial"
fi

# Only a plain file of the user's own, never a link to a file elsewhere.
if [ -L BankDB.db ] || [ ! -f BankDB.db ] || [ "$(stat -c '%u' BankDB.db)" != "$user" ]; then
    fail "$folder/BankDB.db is not a plain file of this user's own." \
        "数据文件BankDB.db不是当前用户自己的普通文件，为保护数据，程序未启动。
$folder/BankDB.db"
fi

exec "$program" "$@"
