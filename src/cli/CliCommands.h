// The commands of quillon-cli and what every command shares: strict argument
// parsing, the user's settings and folders, loading a site, and reporting.
// A command is one entry of the table in CliCommands.cpp; its code may live in
// a file of its own (CliImport.cpp, CliPublish.cpp).
#pragma once

#include "app/AppSettings.h"
#include "common/UserError.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

class TXMLWebSite;

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1; // the command ran and failed
constexpr int kExitUsage = 2;  // wrong command line

// A wrong command line; what() is the message, the command's help follows it.
class CliUsageError : public UserError {
public:
    using UserError::UserError;
};
// A failure of the command itself; Message() is the message.
class CliFailure : public UserError {
public:
    using UserError::UserError;
};

struct CliCommand {
    const char* name;
    const char* arguments; // "SITE.wss OUTDIR"
    const char* summary;   // one line for the command list
    const char* details;   // the command's --help text after the usage line
    // Runs with the arguments after the command name; returns the exit
    // status. May throw CliUsageError, CliFailure or any other UserError;
    // anything else is a fault of the program and ends it.
    int (*run)(const QStringList& args);
};

// Checks args strictly: "--help"/"-h" anywhere prints the command's help and
// returns false; any other argument starting with "-" (after "--" they count
// as names), or a count other than positional, throws CliUsageError. On
// success the positional arguments are in names.
bool ParseCommandArgs(const CliCommand& command, const QStringList& args, int positional,
                      QStringList& names);
const CliCommand* FindCliCommand(const QString& name);

// The folders and settings the editor would use: QUILLON_HOME names the user
// folder (Config.Dat), QUILLON_DATA the data folder. The scratch folder of
// the run exists while the environment lives and is deleted afterwards.
class CliEnvironment {
public:
    CliEnvironment();
    ~CliEnvironment();
    CliEnvironment(const CliEnvironment&) = delete;
    CliEnvironment& operator=(const CliEnvironment&) = delete;
    AppContext& context() { return m_context; }
    // Pictures the run draws go into folder (created) and stay there, for
    // output that refers to them after the run.
    void KeepDrawnFilesIn(const QString& folder);

private:
    AppContext m_context;
};

// Loads a site file; throws CliFailure for a missing, unreadable or foreign
// file and for an old single-page file (which the import command takes).
std::unique_ptr<TXMLWebSite> LoadCliSite(const AppContext& context, const QString& path);

// A message line on standard error, prefixed with the program name.
void CliMessage(const QString& text);

// Commands whose code lives in files of their own (each adds one line to the
// table in CliCommands.cpp naming its function).
int RunImport(const QStringList& args);  // CliImport.cpp
int RunPublish(const QStringList& args); // CliPublish.cpp
int RunCheck(const QStringList& args);   // CliCheck.cpp

// The entry point: arguments as the process got them (program name first).
int RunCli(const QStringList& arguments);
