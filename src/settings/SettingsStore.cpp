/*
 * Reads and writes named text values in one INI file through QSettings, opening a fresh QSettings
 * on every call. Readers give empty text when the store is missing or in error, and throw only for
 * a value that is not plain text. Writers create the folder on demand, sync at once and throw
 * AppError on any store error. SettingIsYes and SettingText add each key's literal and empty-value
 * rules on top of ReadSetting.
 */
#include "settings/SettingsStore.h"

#include "platform/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace
{

// Opens the store afresh. With create, the folder of the file is made when it is missing.
bool storeUsable(bool create)
{
    const QString folder = QFileInfo(SettingsFilePath()).absolutePath();
    // The store counts as usable once its folder exists; an absent file is read by QSettings as
    // having no values.
    if (QFileInfo(folder).isDir())
        return true;
    // Without create, a missing folder means unusable; with create, mkpath's result decides.
    return create && QDir().mkpath(folder);
}

QString readValue(QSettings& store, const QString& name)
{
    // A store in error reads as empty rather than throwing.
    if (store.status() != QSettings::NoError)
        return {};
    const QVariant value = store.value(name);
    if (!value.isValid())
        return {};
    // Only plain texts are settings; a hand-edited list or other type is refused as unreadable.
    if (value.typeId() != QMetaType::QString)
        throw AppError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value.toString();
}

void writeValue(const QString& name, const QString& value)
{
    if (!storeUsable(true))
        throw AppError(QStringLiteral("Failed to set data for '%1'").arg(name));
    QSettings store(SettingsFilePath(), QSettings::IniFormat);
    store.setValue(name, value);
    // sync writes at once, so the next reader, which opens its own QSettings, sees the value; the
    // status checked after sync carries any write failure.
    store.sync();
    if (store.status() != QSettings::NoError)
        throw AppError(QStringLiteral("Failed to set data for '%1'").arg(name));
}

} // namespace

QString SettingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tavrilon/tavrilon.conf");
}

QString ReadSetting(const QString& name)
{
    // Unlike ReadDefaultProfile, this reader creates the folder when it is missing.
    if (!storeUsable(true))
        return {};
    QSettings store(SettingsFilePath(), QSettings::IniFormat);
    return readValue(store, name);
}

void WriteSetting(const QString& name, const QString& value)
{
    writeValue(name, value);
}

QString ReadSetting(const SettingKey& key)
{
    return ReadSetting(QString::fromLatin1(key.name));
}

void WriteSetting(const SettingKey& key, const QString& value)
{
    WriteSetting(QString::fromLatin1(key.name), value);
}

std::optional<QString> ReadDefaultProfile()
{
    // false keeps this reader from creating the folder, so a missing store gives nullopt and the
    // caller's own fallback.
    if (!storeUsable(false))
        return std::nullopt;
    QSettings store(SettingsFilePath(), QSettings::IniFormat);
    if (store.status() != QSettings::NoError)
        return std::nullopt;
    // A missing key here gives empty text, not nullopt.
    return readValue(store, QString::fromLatin1(Setting::DefaultProfile.name));
}

void WriteDefaultProfile(const QString& profile)
{
    writeValue(QString::fromLatin1(Setting::DefaultProfile.name), profile);
}

bool SettingIsYes(const SettingKey& key)
{
    const QString value = ReadSetting(key);
    const QString literal = QString::fromLatin1(key.testedLiteral);
    // Example: with an empty stored value, a key tested against "false" is yes and a key tested
    // against "true" is no.
    return literal == u"true" ? value == literal : value != literal;
}

QString SettingText(const SettingKey& key)
{
    const QString value = ReadSetting(key);
    return value.isEmpty() ? QString::fromLatin1(key.emptyMeans) : value;
}
