// The one error path: which errors an entry point stops, the message made from each, and that run
// shows it once through the standard error display while attempt only hands it back.
#include "platform/AppError.h"
#include "platform/ErrorGuard.h"
#include "platform/MessageBoxes.h"

#include <QTest>
#include <functional>
#include <stdexcept>

namespace
{
enum class Raise { Nothing, ProgramError, LibraryError, OtherType };

void raise(Raise what)
{
    switch (what) {
    case Raise::Nothing:
        return;
    case Raise::ProgramError:
        throw AppError(QStringLiteral("Cannot open file «Web Data» für Über"));
    case Raise::LibraryError:
        throw std::runtime_error("disk full");
    case Raise::OtherType:
        throw 42;
    }
}
} // namespace

Q_DECLARE_METATYPE(Raise)

class TestErrorGuard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void attempt_data();
    void attempt();
    void attemptWithoutMessage();
    void run_data();
    void run();
};

void TestErrorGuard::cleanup()
{
    MessageBoxes::setSink({});
}

void TestErrorGuard::attempt_data()
{
    QTest::addColumn<Raise>("raised");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing raised") << Raise::Nothing << true << "left alone";
    QTest::newRow("the program's error, its text as given")
        << Raise::ProgramError << false << QString::fromUtf8("Cannot open file «Web Data» für Über");
    QTest::newRow("a library's error") << Raise::LibraryError << false << "disk full";
    QTest::newRow("anything else") << Raise::OtherType << false << "Unknown error.";
}

void TestErrorGuard::attempt()
{
    QFETCH(Raise, raised);
    QFETCH(bool, done);
    QFETCH(QString, message);
    QStringList shown;
    MessageBoxes::setSink([&shown](const QString& text) { shown << text; });
    QString error = QStringLiteral("left alone");
    QCOMPARE(ErrorGuard::attempt([raised] { raise(raised); }, &error), done);
    QCOMPARE(error, message);
    // The caller tells the failure its own way: nothing is shown.
    QCOMPARE(shown, QStringList());
}

void TestErrorGuard::attemptWithoutMessage()
{
    QVERIFY(!ErrorGuard::attempt([] { raise(Raise::OtherType); }));
    QVERIFY(ErrorGuard::attempt([] { raise(Raise::Nothing); }));
}

void TestErrorGuard::run_data()
{
    attempt_data();
}

void TestErrorGuard::run()
{
    QFETCH(Raise, raised);
    QFETCH(bool, done);
    QFETCH(QString, message);
    QStringList shown;
    MessageBoxes::setSink([&shown](const QString& text) { shown << text; });
    int ran = 0;
    QCOMPARE(ErrorGuard::run(nullptr,
                             [&] {
                                 ++ran;
                                 raise(raised);
                             }),
             done);
    QCOMPARE(ran, 1);
    QCOMPARE(shown, done ? QStringList() : QStringList{message});
}

QTEST_MAIN(TestErrorGuard)
#include "tst_errorguard.moc"
