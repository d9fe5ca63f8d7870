// The menu command "联行号更新": the clerk picks a directory text file and the bank directory is
// refreshed from it (DirectoryUpdate.h). The update shows the wait cursor, and a progress dialog
// (share of the file read, with 取消) once it is expected to last longer than about a second.
// A complete update says nothing; an update that stopped at a line, was cancelled, or whose file
// could not be opened says so, and that the lines before the stopping line are stored.
#pragma once

#include "DirectoryUpdate.h"

#include <QString>

class QWidget;

// How long the update runs before its progress dialog shows.
inline constexpr int kDirectoryProgressDelayMs = 1000;

// The command: file dialog, update, message. `owner` owns the progress dialog and the messages
// (the file dialog has no owner window).
void UpdateBankDirectory(QWidget *owner = nullptr,
                         int showProgressAfterMs = kDirectoryProgressDelayMs);

// What the clerk is told after an update: empty for a complete one.
QString DirectoryUpdateMessage(const DirectoryUpdateOutcome &outcome);
