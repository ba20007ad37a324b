/*
 * Prepares the connection settings for a test: the values are set on one IniFile object and a
 * single save() ends the work, whose result is returned so that callers can stop before starting
 * the program.
 */
#pragma once

#include "core/settings/ini_file.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QString>

// "Rure.ini" in `folder` naming `database` on the test server, without the FTP access.
inline bool writeRureIni(const QString &folder, const QString &database)
{
    const ConnectionSettings s = TestDatabase::serverSettings();
    IniFile file(QDir(folder).filePath(QStringLiteral("Rure.ini")));
    file.setValue("BASE DE DADOS", "DataBase", database);
    file.setValue("BASE DE DADOS", "Server", s.server);
    file.setValue("BASE DE DADOS", "Porta", s.port);
    file.setValue("BASE DE DADOS", "UserID", s.user);
    file.setValue("BASE DE DADOS", "Password", s.password);
    file.setValue("Atualizado", "AcessaFTP", "não");
    return file.save();
}
