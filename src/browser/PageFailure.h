#pragma once

#include <QString>

// Why a page did not arrive, in the words its tab's tool tip and the run's summary use:
// "HTTP 500", "connection refused", "stopped".
class PageFailure
{
public:
    // A page the server answered with an error status (400 and above).
    static QString httpStatus(int status);
    // The status of a failure made by httpStatus(), or 0 for any other failure.
    static int statusOf(const QString& failure);
    // A network error as the browser engine names it ("net::ERR_CONNECTION_REFUSED"), in plain
    // lower-case words ("connection refused"); an unnamed error gives "error" and its code, or
    // "load failed" without one.
    static QString networkError(const QString& engineName, int code);
    // A page the user stopped before it had arrived.
    static QString stopped();
    // A page stopped because it had not arrived after the given seconds.
    static QString timedOut(int seconds);

    // A tab's tool tip: its name, then its address, then why its page failed (when it did).
    static QString toolTip(const QString& caption, const QString& address, const QString& failure);
    // One entry of a run's failure summary: "Dead Port (connection refused)".
    static QString summaryEntry(const QString& caption, const QString& failure);
};
