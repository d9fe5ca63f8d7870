/*
 * Builds the usage text of the command-line tool from one table of commands and three fixed
 * sections. HelpText joins the sections and the whole table, CommandHelpText takes one command
 * from it and adds the exit status, and CommandSynopsis returns only the call line. The last two
 * look the command up with find and return an empty text when it is unknown. The program name is
 * filled in on each call, so the constants hold no name of their own and nothing is kept between
 * calls.
 */
#include "BankdbHelp.h"

#include <QStringList>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Holds pointers to literals that live as long as the program. They must end in a zero character,
// because fromUtf16 is called without a length and reads up to it; the QString it returns has its
// own copy.
struct Command {
    // Compared with what the user typed. The same word also opens the synopsis, so renaming a
    // command means changing both.
    const char16_t *name;
    // Written without the program name, which block puts in front of it.
    const char16_t *synopsis;
    // Has to end with a line break. The raw literal starts right after its parenthesis, so the
    // indent of the first line is part of the text as well.
    const char16_t *text; // lines indented by six spaces
};

// The order here is the order in the help. These texts do not pass through arg(), so a placeholder
// such as %1 would be printed as it stands.
const Command kCommands[] = {
    {u"create", u"create PATH [--force]",
     uR"(      Builds a fresh delivered database at PATH. An existing file is replaced
      only with --force. Prints "bankdb: created PATH".
)"},
    {u"directory-update", u"directory-update DB FILE",
     uR"(      Adds the banks of the directory text file FILE to the database DB and
      updates those it already holds, as the menu item "联行号更新" does. Prints
      "added=N updated=M", followed by " check-failed=K" when K of the stored
      lines have a bank number that is no valid 12-digit clearing number (they
      are stored all the same, their first line numbers go to standard
      error). When a line stops the update it also prints
      "stopped=LINE reason=WHY" (WHY: line-too-long, invalid-bytes,
      not-written, busy, read-failed): the lines before LINE are stored, that
      line and the lines after it are not (exit status 1).
)"},
    {u"import", u"import KIND DB FILE",
     uR"(      KIND: payers, payees, payroll-payees, batch or payroll. Replaces the
      payer accounts, payee accounts, payroll payees, batch transfer or
      payroll instructions of DB with the rows of the workbook FILE (.xls or
      .xlsx) as the form's import does: the same reading rules and row
      checks, all rows in one transaction, the old rows kept (see kept). It
      asks nothing: the command is the confirmation. Prints
      "added=N refused=M", followed by " check-failed=K" when K stored rows
      have a number that fails its check (a card or a clearing number), and
      by " stopped=ROW" when sheet row ROW stopped the import (a payroll
      amount outside 0.01 to 100000000: the rows before it are stored). The
      form's messages about single rows, and the sheet rows refused and
      failing as the form's summary names them, go to standard error. Exit
      status 1 when rows were refused or a row stopped the import.
)"},
    {u"export", u"export KIND DB OUT",
     uR"(      KIND: payers, payees or payroll-payees. Writes the form's export
      workbook of DB at OUT (Excel 97-2003, an existing file is replaced).
      Prints "exported=N". An empty table writes nothing (exit status 1).
)"},
    {u"upload-file", u"upload-file KIND DB OUT [--allow-repeats] [--allow-check-failures]",
     uR"(      KIND: batch or payroll. Writes the upload workbook at OUT, byte for
      byte the file that the list's "生成上传文件" writes from the same rows,
      and prints "count=N total=X.XX" (its cells A1 and B1). Repeated
      instructions (batch: the same payer account, payee account and amount,
      payroll: the same payee account and amount) and numbers that fail their
      check are named on standard error by their "序号", and then nothing is
      written (exit status 1) unless --allow-repeats, --allow-check-failures
      or both allow what was found. An empty batch list writes nothing (exit
      status 1).
)"},
    {u"check", u"check DB",
     uR"(      Reads DB and prints "integrity=ok duplicate-keys=N duplicate-records=N
      check-failed=N batch-count=N batch-total=X.XX payroll-count=N
      payroll-total=X.XX": integrity is "ok" or SQLite's first finding
      (spaces as "_"), duplicate-keys counts the record keys held by more
      than one row, duplicate-records the accounts held by more than one
      record of a master-data table and the groups of repeated instructions,
      check-failed the rows with a number that fails its check. The counts
      and totals are those the upload files would carry. What was found goes
      to standard error by table, key and row (row N: the N-th row of its
      table, in the instruction lists their "序号"). Changes nothing. Exit
      status 1 when anything was found.
)"},
    {u"kept", u"kept DB",
     uR"(      Lists the kept copies of DB (what imports, deletes, changes, directory
      updates and restores removed or changed), newest first, one per line:
      ID, TIME, TABLE, STEP and ROWS separated by tabs.
)"},
    {u"restore", u"restore DB ID",
     uR"(      Puts kept copy ID back as the program's "数据恢复" does (the table's
      current rows are kept first). Prints "restored=ID table=TABLE". Exit
      status 1 for an unknown ID.
)"},
};

// %1 is the program name and is filled in by HelpText. The text begins without a blank line, since
// the usage lines in front of it already end with one.
const char16_t kIntroduction[] =
    uR"(%1 works on a data file of the TOLVA corporate banking client tool
(BankDB.db) with the rules of the program's own forms: an import, an export
or an upload file made here is the one a clerk makes in the program from the
same rows.

The commands run as whoever calls them, on the file named, and keep no
settings. The program must not be running on that file meanwhile: close it
first. A command that meets another program's lock waits for it at most 3
seconds in all, then stops and changes nothing.

Each command prints one line of key=value pairs on standard output, and what
it found, refused or could not do on standard error.
)";

// Shared by the full help and the help of one command. It has no placeholder and is appended
// without arg(), so one added here would show up unfilled in both.
const char16_t kExitStatus[] = uR"(Exit status:
  The same for every command.
  0  done
  1  done in part or with findings: rows refused, a stopped directory update,
     findings of check, an upload file withheld, an empty table or list, an
     unknown copy ID
  2  usage: an unknown command, KIND or option, an argument missing or too
     many
  3  an input or output file cannot be used: missing, a folder, a FIFO or a
     device, the database itself, no workbook of the kind, or not writable
     (standard error says which), nothing changed
  4  the database cannot be opened, is no data file of this program, is held
     by another program beyond the wait, or fails (standard error says
     which), nothing changed
)";

// Used only in the full help, where %1 in the line about creating a database becomes the program
// name.
const char16_t kFiles[] = uR"(Files:
  DB is a BankDB.db made by the package or by "%1 create": no other command
  creates one. The clerk's own is ~/.local/share/tolva/BankDB.db. Copies
  that imports, deletes and restores keep live beside it in BankDB.kept,
  with the owner and mode of BankDB.db. An upload or export file belongs to
  whoever ran the command.
)";

// Goes through the table from the top and returns a pointer into it, which stays valid for the
// whole run, or null when no name matches. The comparison is exact: "Check" does not find "check",
// and an empty name finds nothing.
const Command *find(const QString &name) {
    for (const Command &command : kCommands) {
        // The view takes its length from the closing zero, so no QString is built for each entry.
        if (name == QStringView(command.name))
            return &command;
    }
    return nullptr;
}

// Gives the call line, indented by two spaces, and below it the description with its own six. For
// the program "bankdb" and the command check the first line is "  bankdb check DB".
QString block(const QString &program, const Command &command) {
    return u"  "_s + program + u' ' + QString::fromUtf16(command.synopsis) + u'\n' +
           QString::fromUtf16(command.text);
}

} // namespace

QString HelpText(const QString &program) {
    // The neighbouring literals become one string before arg() is applied, so a single call fills
    // %1 in all three lines. The text put in is not searched again, so a percent sign in the
    // program name does no harm.
    QString text = u"Usage: %1 COMMAND ARGUMENT...\n"
                   u"       %1 --help | -h | help [COMMAND]\n"
                   u"       %1 --version\n\n"_s.arg(program);
    // arg() is applied to the introduction alone, before it is appended. Run over the text
    // collected so far, it would also look for placeholders in the program name already put in.
    text += QString::fromUtf16(kIntroduction).arg(program) + u"\nCommands:\n"_s;
    // The line break in front of each block leaves one blank line after the heading and between
    // the commands, because each description ends its own last line.
    for (const Command &command : kCommands)
        text += u'\n' + block(program, command);
    // The exit status is appended as it is and only the section on files has its placeholder
    // filled.
    text +=
        u'\n' + QString::fromUtf16(kExitStatus) + u'\n' + QString::fromUtf16(kFiles).arg(program);
    return text;
}

// The result has the same block as the full help, so both describe a command in the same words. An
// unknown command gives an empty text, which the caller can tell from real help with isEmpty().
QString CommandHelpText(const QString &program, const QString &command) {
    const Command *found = find(command);
    if (!found)
        return {};
    return u"Usage:\n"_s + block(program, *found) + u'\n' + QString::fromUtf16(kExitStatus);
}

// Returns the line without the program name, for example "check DB", and leaves out the
// description and the exit status.
QString CommandSynopsis(const QString &command) {
    const Command *found = find(command);
    return found ? QString::fromUtf16(found->synopsis) : QString();
}
