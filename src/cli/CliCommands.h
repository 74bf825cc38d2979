// The commands of quillon-cli; returns the process exit status.
#pragma once

#include <QStringList>

int RunCli(const QStringList& arguments);
