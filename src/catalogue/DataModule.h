#pragma once

#include "catalogue/MemTable.h"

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

    // Empties the catalogue and reads engines.dat into it ("Cannot open file %s" when missing).
    void LoadEngines();
    // Writes the catalogue to engines.dat. The first save of a session first keeps the file as it
    // was as engines.dat.bak (one generation), so that a catalogue read wrongly and saved can be
    // brought back; if that copy cannot be written, engines.dat is left as it is.
    void SaveEngines();

    static QString EnginesFile();
    static QString EnginesBackupFile();
    static QString EnginesPersistentFile();
    static QString SetsPersistentFile();

    MemTable SearchEnginesT;
    MemTable SetsT;

private:
    bool m_enginesBackedUp = false;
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

// The data module of the running program (null before start-up creates it).
extern TDM* DM;
