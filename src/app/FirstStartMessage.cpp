/*
 * Holds the tray message's title and text, and decides from a settings key whether the message is
 * still due. markShown writes the same key that due reads.
 */
#include "app/FirstStartMessage.h"

#include "settings/SettingsStore.h"

const QString FirstStartMessage::Title = QStringLiteral("Tavrilon 2000");
const QString FirstStartMessage::Text = QStringLiteral(
    "Tavrilon 2000 is running here. Copy a text and press Ctrl+Shift+F12 to search it. Click the "
    "icon to open the window.");

bool FirstStartMessage::due(bool startsInTray)
{
    // A start with the window shown is never due, whatever the key holds.
    return startsInTray && !SettingIsYes(Setting::FirstStartMessageShown);
}

void FirstStartMessage::markShown()
{
    WriteSetting(Setting::FirstStartMessageShown,
                 QString::fromLatin1(Setting::FirstStartMessageShown.testedLiteral));
}
