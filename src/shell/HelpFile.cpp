/*
 * Resolves the help file's name inside the program folder.
 */
#include "shell/HelpFile.h"

#include "platform/ProgramFolder.h"

namespace HelpFile
{

QString path()
{
    return ProgramFolder::file(QString::fromLatin1(FileName));
}

} // namespace HelpFile
