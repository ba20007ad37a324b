#pragma once

#include <QLatin1String>
#include <QString>

// The program's own connection to the database, by the name Qt keeps it under: what every
// statement, dataset and transaction uses when not given another (a side connection's), and the
// connection whose committed changes the views hear of.
inline constexpr const char *MainConnectionName = "tavolim";

inline QString mainConnection() { return QLatin1String(MainConnectionName); }
