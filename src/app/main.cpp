#include "app/AppCommand.h"
#include "app/CommandLine.h"
#include "app/CommandRunner.h"
#include "app/DisplayCheck.h"
#include "app/GuardedApplication.h"
#include "app/TavrilonApplication.h"
#include "platform/SingleInstance.h"
#include "platform/UnixSignals.h"
#include "platform/WebEngineSetup.h"
#include "settings/OptionsSettings.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    // Before anything else: a SIGTERM from now on waits for the orderly end.
    UnixSignals::catchTermination();
    // The command line is read before anything starts: help, version and usage errors end here.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine::Result parsed = CommandLine::parse(arguments, QDir::currentPath());
    if (parsed.outcome != CommandLine::Outcome::Run) {
        std::fputs(parsed.output.toLocal8Bit().constData(),
                   parsed.outcome == CommandLine::Outcome::UsageError ? stderr : stdout);
        return parsed.exitCode();
    }

    // A copy already running takes the command; this start then ends without touching a file.
    // The desktop's activation token goes with it, so that the running copy may take the focus.
    const AppCommand command =
        parsed.command.withActivationToken(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"));
    SingleInstance instance(SingleInstance::defaultSocketPath());
    const SingleInstance::Role role = instance.claim(command.toMessage());
    if (role == SingleInstance::Role::HandedOver)
        return 0;
    if (role != SingleInstance::Role::Primary) {
        std::fprintf(stderr, "tavrilon: %s\n", qPrintable(instance.errorText()));
        return 1;
    }
    if (const QString problem = DisplayCheck::problem(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }

    WebEngineSetup::prepare(OptionsSettings::isolateSites());
    int qtArgc = 1; // the options are ours, read above
    GuardedApplication app(qtArgc, argv);
    WebEngineSetup::chooseDrawing();
    QApplication::setApplicationName(QStringLiteral("tavrilon"));
    CommandRunner runner;
    const bool listening = instance.listen(
        [](const QByteArray& message) { return AppCommand::fromMessage(message).has_value(); });
    if (!listening) {
        std::fprintf(stderr, "tavrilon: %s\n", qPrintable(instance.errorText()));
        return 1;
    }
    QObject::connect(&instance, &SingleInstance::messageReceived, &runner,
                     [&runner](const QByteArray& message) {
                         if (const auto command = AppCommand::fromMessage(message))
                             runner.post(*command);
                     });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &instance,
                     &SingleInstance::stopListening);
    if (command.kind() != AppCommand::Kind::Show)
        runner.post(command);

    TavrilonApplication tavrilon;
    const bool started = tavrilon.start();
    runner.setMainForm(tavrilon.mainForm());
    if (started)
        QApplication::exec();
    instance.stopListening();
    tavrilon.shutdown();
    return 0;
}
