#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace FileIO
{
// The whole file; throws AppError "Cannot open file %s" when it cannot be read.
QByteArray readAll(const QString& path);
// Writes a temporary file beside path and renames it over the old one, so that a failed save
// never loses the previous contents; throws AppError "Cannot create file %s: <the system's
// reason>" (for example "Permission denied", "No space left on device") when that fails.
void writeAtomically(const QString& path, const QByteArray& data);
// The same, running beforeCommit once the new contents are completely written and before they
// replace the old file; an error it throws cancels the save and is passed on.
void writeAtomically(const QString& path, const QByteArray& data,
                     const std::function<void()>& beforeCommit);
} // namespace FileIO
