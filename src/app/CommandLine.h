#pragma once

#include "app/AppCommand.h"

#include <QString>
#include <QStringList>

// The program's command line. Reading it needs no application object and no window, so a start
// that only prints help, its version or a usage error touches nothing else.
class CommandLine
{
public:
    enum class Outcome {
        Run,        // start the program or hand the command to the running copy
        Help,       // print output to stdout, exit 0
        Version,    // print output to stdout, exit 0
        UsageError, // print output to stderr, exit 2
    };

    struct Result {
        Outcome outcome = Outcome::Run;
        AppCommand command = AppCommand::show();
        QString output;
        int exitCode() const { return outcome == Outcome::UsageError ? 2 : 0; }
    };

    // arguments: as the program got them, the program's own name first. A local file given to
    // --open is made absolute from currentDirectory, since the running copy has another one.
    static Result parse(const QStringList& arguments, const QString& currentDirectory);
};
