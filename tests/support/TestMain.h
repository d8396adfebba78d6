#pragma once

// The main() of a test that needs more than QTEST_MAIN: the browser engine prepared before the
// application object exists, a home folder of its own for the whole run, a locale that sorts
// differently from code points, or an application class of the program's own.
//
//     TAV_TEST_MAIN(TestMainForm, GuardedApplication, TestMain::WebEngine)
//
// A test whose executable also serves as a helper process calls TestMain::exec from its own
// main() once it knows it runs as the test.
#include "support/TestHome.h"

#include <QLocale>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <optional>

#ifdef QT_WEBENGINEWIDGETS_LIB
#include "platform/WebEngineSetup.h"
#endif

namespace TestMain
{

enum Option : unsigned {
    NoOption = 0,
    // Prepares the process for the browser engine (before the application object exists).
    WebEngine = 1u << 0,
    // HOME and the XDG folders in a temporary folder for the whole run (TestHome).
    IsolatedHome = 1u << 1,
    // The C and Qt locale en_US.UTF-8, whose collation differs from code-point order, so that
    // checks of an order tell a locale-aware sort from a plain one.
    CollatingLocale = 1u << 2,
};

inline constexpr const char* CollatingLocaleName = "en_US.UTF-8";

inline void prepareWebEngine()
{
#ifdef QT_WEBENGINEWIDGETS_LIB
    WebEngineSetup::prepare();
#else
    qFatal("TestMain::WebEngine needs a test linked with the browser engine (GUI)");
#endif
}

// What the options ask for before the application object exists; false, after saying why, when
// the test cannot run here.
inline bool prepare(unsigned options, std::optional<TestHome>& home)
{
    if (options & CollatingLocale) {
        // The program's collator follows the default locale, which is the system locale unless
        // set; Qt has read the system locale already, so the default is set as well.
        qputenv("LC_ALL", CollatingLocaleName);
        if (!std::setlocale(LC_ALL, CollatingLocaleName)) {
            std::fprintf(stderr, "The locale %s is missing: scripts/install-deps.sh generates it.\n",
                         CollatingLocaleName);
            return false;
        }
        QLocale::setDefault(QLocale(QString::fromLatin1(CollatingLocaleName)));
    }
    if (options & IsolatedHome) {
        home.emplace();
        if (!home->isValid()) {
            std::fprintf(stderr, "No temporary home folder could be made.\n");
            return false;
        }
    }
    if (options & WebEngine)
        prepareWebEngine();
    return true;
}

template <typename Test, typename Application>
int exec(int argc, char** argv, unsigned options, const char* sourceFile)
{
    std::optional<TestHome> home;
    if (!prepare(options, home))
        return 1;
    Application app(argc, argv);
    Test test;
#ifdef QT_TESTCASE_BUILDDIR
    QTest::setMainSourcePath(sourceFile, QT_TESTCASE_BUILDDIR);
#else
    QTest::setMainSourcePath(sourceFile);
#endif
    return QTest::qExec(&test, argc, argv);
}

} // namespace TestMain

#define TAV_TEST_MAIN(TestClass, ApplicationClass, options)                                        \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        return TestMain::exec<TestClass, ApplicationClass>(argc, argv, (options), __FILE__);       \
    }
