#pragma once

#include "core/shell/pre_actions.h"

#include <QList>
#include <QString>
#include <QStringList>

// Every command of the main window: main-menu items, pop-up items, side-panel tool buttons and
// keys, each with what it does before opening its window and the opener it runs.
struct Command {
    QStringList menu;        // path in the main menu (empty: not in it)
    QString button;          // caption of the side-panel tool button (empty: none)
    int key = 0;             // Qt::Key (0: none)
    QString opener;          // window class or action name in the command registry
    PreAction pre;
    QStringList popup;       // path in the pop-up menu (empty: not in it)
};

namespace CommandTable {

const QList<Command> &all();
// The command bound to `key`, or nullptr.
const Command *forKey(int key);
// The command of a menu path, or nullptr.
const Command *forMenu(const QStringList &path);
const Command *forButton(const QString &caption);

// Action names of the main window's own commands.
inline const QString Encerrar = QStringLiteral("Encerrar");
inline const QString SelecaoEmpresa = QStringLiteral("SelecaoEmpresa");
inline const QString AlternarBases = QStringLiteral("AlternarBases");
inline const QString Salva = QStringLiteral("Salva");

} // namespace CommandTable
