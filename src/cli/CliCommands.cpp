#include "cli/CliCommands.h"

#include "model/gwMessages.h"

#include <QTextStream>

#include <cstdio>

namespace {
const char* const kUsage =
    "Usage: quillon-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  --help       show this text\n"
    "  --version    show the program version\n";
} // namespace

int RunCli(const QStringList& arguments) {
    StderrMessageHandler messages;
    SetMessageHandler(&messages);
    const QStringList args = arguments.mid(1);
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h") {
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == "--version") {
        std::puts("quillon-cli 2.0");
        return 0;
    }
    std::fprintf(stderr, "quillon-cli: unknown command '%s'\n%s", qPrintable(args.first()), kUsage);
    return 2;
}
