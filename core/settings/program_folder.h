#pragma once

#include <QString>

// Where the program keeps its files. The program folder is the folder of the running program file;
// "Rure.ini" is read there when present (even read-only). When that folder cannot be written, new
// files go to the user's config and data folders and the program update is skipped.
namespace ProgramFolder {

// The folder of the running program, ending with "/" (`TForm1.PastaPrograma`).
QString path();
// Tests and the update point the program folder elsewhere; an empty path goes back.
void setOverride(const QString &folder);

bool writable();
QString programFile();        // path() + "tavolim"
QString backupFile();         // path() + "tavolim_Backup"
QString iniPath();            // "Rure.ini" by the rules above
QString configuraPath();      // path() + "Configura.cfg"
QString logErroPath();        // "LogErro.txt" in the program folder, else the data folder
QString skinsFolder();        // path() + "Skins/"
QString userConfigFolder();   // ends with "/", created on demand
QString userDataFolder();     // ends with "/", created on demand

} // namespace ProgramFolder
