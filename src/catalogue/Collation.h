#pragma once

#include <QString>

// The user's locale collation, case-sensitive: the one order for every sorted list and table
// of the program. Returns <0, 0 or >0.
int collateCompare(const QString& a, const QString& b);
