#!/bin/sh
# Starts the TOLVA corporate banking client tool on the user's own BankDB.db.
#
# The program works on BankDB.db in its working directory. Installed, that directory is the
# user's data folder, $XDG_DATA_HOME/tolva (else ~/.local/share/tolva). On the first start the
# delivered database is copied there; an existing BankDB.db is never replaced.
set -eu

here=$(dirname "$(readlink -f "$0")")
prefix=$(dirname "$here")
program="$prefix/lib/tolva/tolva"
delivered="$prefix/share/tolva/BankDB.db"

fail() {
    echo "tolva: $*" >&2
    exit 1
}

# Only an absolute XDG_DATA_HOME counts; a relative or empty one is ignored.
case "${XDG_DATA_HOME:-}" in
/*) data_home=$XDG_DATA_HOME ;;
*)
    [ -n "${HOME:-}" ] || fail "HOME is not set."
    data_home=$HOME/.local/share
    ;;
esac
folder=$data_home/tolva
database=$folder/BankDB.db

if [ ! -d "$folder" ]; then
    mkdir -p "$data_home" || fail "cannot create $data_home."
    # The folder holds the company's payment data: readable by its user only.
    mkdir -m 700 "$folder" 2>/dev/null || [ -d "$folder" ] || fail "cannot create $folder."
fi

if [ ! -e "$database" ] && [ ! -L "$database" ]; then
    [ -r "$delivered" ] || fail "the delivered database $delivered is missing."
    # Copied under a temporary name and moved into place without replacing anything, so an
    # interrupted copy never leaves a half-written BankDB.db that would be kept from then on.
    partial=$(mktemp "$folder/.BankDB.db.XXXXXX") || fail "cannot write in $folder."
    if ! cp "$delivered" "$partial" || ! mv -n "$partial" "$database"; then
        rm -f "$partial"
        fail "cannot copy the delivered database to $database."
    fi
    rm -f "$partial"
fi

cd "$folder" || fail "cannot enter $folder."
exec "$program" "$@"
