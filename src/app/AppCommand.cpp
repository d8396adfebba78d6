/*
 * Builds, describes and carries the commands one start of the program hands to the running copy.
 * The factory methods set the kind and its text, and withActivationToken returns a copy with a
 * token. toMessage writes a compact JSON object with a version, the command name from the shared
 * KindNames table, and only the fields that kind uses. fromMessage reads such an object back and
 * refuses it if it is oversized, of another version, has an unknown name, or has a field its kind
 * does not take. describe turns the same names into command-line options for messages, and
 * isOpenableAddress limits which addresses an Open command may carry.
 */
#include "app/AppCommand.h"

#include "catalogue/EntryText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace
{
// Written into every message and compared exactly on reading, so a message with 2 or 1.5 here is
// refused.
constexpr int ProtocolVersion = 1;

struct KindName {
    AppCommand::Kind kind;
    const char* name;
};
// One table serves both the message's command field and describe's --option text, so the two
// spellings cannot drift apart.
constexpr KindName KindNames[] = {
    {AppCommand::Kind::Show, "show"},     {AppCommand::Kind::SearchClipboard, "search-clipboard"},
    {AppCommand::Kind::Search, "search"}, {AppCommand::Kind::OpenSet, "open-set"},
    {AppCommand::Kind::Open, "open"},
};

// Only these kinds carry m_text; for Show and SearchClipboard a text is neither written nor
// accepted.
bool hasText(AppCommand::Kind kind)
{
    return kind == AppCommand::Kind::Search || kind == AppCommand::Kind::OpenSet ||
           kind == AppCommand::Kind::Open;
}
} // namespace

AppCommand AppCommand::search(const QString& text, const std::optional<QString>& profile)
{
    AppCommand command(Kind::Search);
    command.m_text = text;
    command.m_profile = profile;
    return command;
}

AppCommand AppCommand::openSet(const QString& name)
{
    AppCommand command(Kind::OpenSet);
    command.m_text = name;
    return command;
}

AppCommand AppCommand::open(const QString& address)
{
    AppCommand command(Kind::Open);
    command.m_text = address;
    return command;
}

// A token that is too long or holds control characters becomes empty, and toMessage leaves an
// empty token out, so a sent message still passes fromMessage's token checks.
AppCommand AppCommand::withActivationToken(const QString& token) const
{
    AppCommand command = *this;
    const bool usable = token.size() <= MaxTokenSize && !EntryText::hasControlCharacters(token);
    command.m_activationToken = usable ? token : QString();
    return command;
}

QString AppCommand::describe() const
{
    if (m_kind == Kind::Show)
        return QStringLiteral("(show the window)");
    // A text from outside may hold line breaks: the description stays on its one line.
    auto quoted = [](const QString& text) {
        QString inner = EntryText::cleaned(text);
        // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes
        // are not doubled again: say "hi" becomes "say \"hi\"".
        inner.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        return u'"' + inner + u'"';
    };
    QString text;
    // Show returned above, so each remaining kind finds its name here.
    for (const KindName& k : KindNames)
        if (k.kind == m_kind)
            text = QStringLiteral("--") + QLatin1String(k.name);
    if (hasText(m_kind))
        text += u' ' + quoted(m_text);
    if (m_profile)
        text += QStringLiteral(" --profile ") + quoted(*m_profile);
    return text;
}

bool AppCommand::isOpenableAddress(const QString& address)
{
    // StrictMode makes an address with characters QUrl would otherwise correct count as invalid.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    // A file URL counts only when it gives a non-empty local path.
    if (scheme == QLatin1String("file"))
        return url.isLocalFile() && !url.toLocalFile().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QByteArray AppCommand::toMessage() const
{
    QJsonObject object;
    object.insert(QStringLiteral("version"), ProtocolVersion);
    for (const KindName& k : KindNames)
        if (k.kind == m_kind)
            object.insert(QStringLiteral("command"), QLatin1String(k.name));
    if (hasText(m_kind))
        object.insert(QStringLiteral("text"), m_text);
    if (m_profile)
        object.insert(QStringLiteral("profile"), *m_profile);
    if (!m_activationToken.isEmpty())
        object.insert(QStringLiteral("activation-token"), m_activationToken);
    // Compact JSON stays on one line, and QJsonObject orders its keys, e.g.
    // {"command":"open-set","text":"News","version":1}.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<AppCommand> AppCommand::fromMessage(const QByteArray& message)
{
    // The size is checked before parsing, so an oversized message costs no JSON work.
    if (message.size() > MaxMessageSize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    // JSON numbers come back as doubles; 1 and 1.0 both equal ProtocolVersion.
    if (!version.isDouble() || version.toDouble() != ProtocolVersion)
        return std::nullopt;

    const QJsonValue name = object.value(QStringLiteral("command"));
    std::optional<Kind> kind;
    // A command field that is absent, not a string or not in the table leaves kind empty.
    for (const KindName& k : KindNames)
        if (name.isString() && name.toString() == QLatin1String(k.name))
            kind = k.kind;
    if (!kind)
        return std::nullopt;

    AppCommand command(*kind);
    const QJsonValue text = object.value(QStringLiteral("text"));
    if (hasText(*kind)) {
        if (!text.isString())
            return std::nullopt;
        command.m_text = text.toString();
    } else if (!text.isUndefined()) {
        return std::nullopt;
    }
    const QJsonValue profile = object.value(QStringLiteral("profile"));
    if (!profile.isUndefined()) {
        // Only Search takes a profile, and the profile must be a string.
        if (*kind != Kind::Search || !profile.isString())
            return std::nullopt;
        command.m_profile = profile.toString();
    }
    const QJsonValue token = object.value(QStringLiteral("activation-token"));
    if (!token.isUndefined()) {
        // An empty token is refused here; toMessage never writes one, since it skips empty tokens.
        if (!token.isString() || token.toString().isEmpty() ||
            token.toString().size() > MaxTokenSize ||
            EntryText::hasControlCharacters(token.toString()))
            return std::nullopt;
        command.m_activationToken = token.toString();
    }
    // The address is checked last, once the text is known; an open command for an ftp address is
    // dropped whole.
    if (*kind == Kind::Open && !isOpenableAddress(command.m_text))
        return std::nullopt;
    return command;
}
