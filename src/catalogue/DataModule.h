#pragma once

#include "catalogue/EngineProperties.h"
#include "catalogue/FileStamp.h"
#include "catalogue/MemTable.h"

#include <functional>

// The data module: the engine catalogue and the sets table, with their files in the program
// folder. Created once at start-up before the main window and destroyed last.
class TDM
{
public:
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Opens both tables, reading engpriv.qmt and setspriv.qmt where they exist. A damaged
    // engpriv.qmt stops here with the reader's error: the sets table is then not opened.
    void DMCreate();
    // Closes both tables, writing their files. Both are attempted; the first error is raised.
    void DMDestroy();
    // Writes the files of both open tables and keeps them open, as closing would write them. Both
    // are attempted; the first error is raised.
    void SaveTables();

    // Empties the catalogue and reads engines.dat into it ("Cannot open file %s" when missing),
    // then the engine properties beside it. A missing property file is an empty one; one that
    // cannot be read leaves every engine without properties and leaves a warning (see below).
    void LoadEngines();
    // Writes the engine properties beside engines.dat, atomically; the first save of a session
    // first keeps the file as it was as engprops.dat.bak. Nothing is written when no engine has
    // properties and there is no such file, or when the file already says the same. Throws
    // "Cannot create file %s".
    void SaveEngineProperties();
    // Reads the property file again when another program changed it since it was last read or
    // written; true then.
    bool ReloadEnginePropertiesIfChanged();
    // The warning about a property file that could not be read, once per session: the empty text
    // when there is none or it was taken before.
    QString takeEnginePropertiesWarning();
    // Writes the catalogue to engines.dat as it is. The first save of a session first keeps the
    // file as it was as engines.dat.bak (one generation), so that a catalogue read wrongly and
    // saved can be brought back; if that copy cannot be written, engines.dat is left as it is.
    // A change of the user's goes through ChangeEngines instead, which keeps an outside change.
    void SaveEngines();

    // A change of the user's to the catalogue; reloaded is true when the table was just read
    // again from a file that another program had changed.
    using EnginesChange = std::function<void(MemTable& table, bool reloaded)>;
    // Makes the change and writes engines.dat. When another program changed the file since the
    // catalogue was last read or written, the catalogue is read again first, so that the outside
    // change is kept, and the change is made on top of it; true then. A file that cannot be read
    // again is not written: its error is raised and the catalogue keeps its records.
    bool ChangeEngines(const EnginesChange& change);
    // True when engines.dat is no longer what the catalogue was last read from or written to.
    bool EnginesChangedOnDisk() const;
    // What the status memo says after the catalogue was read again for an outside change.
    static const QString EnginesReloadedText;

    static QString EnginesFile();
    static QString EnginesBackupFile();
    static QString EnginesPersistentFile();
    static QString EnginePropertiesFile();
    static QString EnginePropertiesBackupFile();
    static QString SetsPersistentFile();

    MemTable SearchEnginesT;
    MemTable SetsT;
    // Method, form, input encoding, keyword and icon of the engines that have them.
    EnginePropertyTable EngineProps;

private:
    bool m_enginesBackedUp = false;
    // engines.dat as last read or written; a file that could not be read whole has no stamp, so
    // that nothing is written over it before it has been read again.
    FileStamp m_enginesStamp;
    void loadEngineProperties();
    bool m_propertiesBackedUp = false;
    FileStamp m_propertiesStamp;
    QString m_propertiesWarning;
    bool m_propertiesWarned = false;
};

// Field positions of the catalogue, in file column order.
namespace EngineField
{
enum { Profile = 0, Category, Engine, URL, Private, Enabled };
}
namespace SetField
{
enum { Set = 0, Site, URL, Private, Enabled };
}
