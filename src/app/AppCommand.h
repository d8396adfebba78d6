#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// One thing a start of the program asks for: the command line's option, carried from a second
// start to the running copy. The message form is what travels over the local socket; a message
// comes from outside the running copy, so reading it checks everything and trusts nothing.
class AppCommand
{
public:
    enum class Kind {
        Show,            // no option: bring the main window up
        SearchClipboard, // --search-clipboard
        Search,          // --search TEXT [--profile NAME]
        OpenSet,         // --open-set NAME
        Open,            // --open URL
    };

    // Longest message accepted: far above any real query, small enough to hold in memory.
    static constexpr qsizetype MaxMessageSize = 64 * 1024;

    static AppCommand show() { return AppCommand(Kind::Show); }
    static AppCommand searchClipboard() { return AppCommand(Kind::SearchClipboard); }
    static AppCommand search(const QString& text, const std::optional<QString>& profile);
    static AppCommand openSet(const QString& name);
    static AppCommand open(const QString& address);

    Kind kind() const { return m_kind; }
    // The search text, the set name or the address.
    QString text() const { return m_text; }
    // The profile of one search; none means the current profile.
    std::optional<QString> profile() const { return m_profile; }
    // The token the desktop gave the start that sent the command (XDG_ACTIVATION_TOKEN): on
    // Wayland a window may take the focus, and with it the clipboard, only with such a token.
    QString activationToken() const { return m_activationToken; }
    AppCommand withActivationToken(const QString& token) const;
    static constexpr qsizetype MaxTokenSize = 1024;

    // The command as it would be typed, for messages: --search "used cars" --profile "NEWS".
    QString describe() const;

    // Only http, https and local files are opened from outside.
    static bool isOpenableAddress(const QString& address);

    QByteArray toMessage() const;
    // Nothing when the message is too long, malformed, of another version or asks for anything
    // this program does not offer.
    static std::optional<AppCommand> fromMessage(const QByteArray& message);

    bool operator==(const AppCommand&) const = default;

private:
    explicit AppCommand(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    QString m_text;
    std::optional<QString> m_profile;
    QString m_activationToken;
};
