#pragma once

#include "app/program/composition.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/login/login_window.h"
#include "core/settings/program_folder.h"
#include "core/shell/main_window.h"
#include "core/shell/record_area.h"
#include "employees/record/employee_record_area.h"
#include "platform/base/clock.h"
#include "platform/desktop/qt_translations.h"
#include "tests/shell/rure_ini.h"
#include "tests/support/all_table_rules.h"
#include "tests/support/scripted_dialogs.h"

#include <QDateTime>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

// The whole program started on a test database as main() starts it, logged in as a user of that
// database, without the update over the network or the machine's printers. Made before the
// database (it sets the program's folder and the clock); torn down when it goes, however a test
// ends: the main window, then the data module, while the application still stands.
class ProgramOnTestDatabase {
public:
    explicit ProgramOnTestDatabase(const QDateTime &now)
    {
        ProgramFolder::setOverride(m_folder.path());
        resetContext();
        Clock::setFixed(now);
    }
    ~ProgramOnTestDatabase()
    {
        {
            // What the window says while it is torn down goes to a script, not to a box nobody closes.
            ScriptedDialogs quiet;
            m_window.reset();
            if (m_started)
                destroyDM();
        }
        TForm1::setModalDriver({});
        Clock::reset();
        ProgramFolder::setOverride(QString());
    }
    ProgramOnTestDatabase(const ProgramOnTestDatabase &) = delete;
    ProgramOnTestDatabase &operator=(const ProgramOnTestDatabase &) = delete;

    // The main window, wired and logged in, not yet shown; null when the program did not start.
    // `connectBoundMs` bounds how long the connection may take (0: the program's own bound).
    TForm1 *start(const QString &database, const QString &user, const QString &password, int connectBoundMs = 0)
    {
        if (!writeRureIni(m_folder.path(), database))
            return nullptr;
        QtTranslations::install();
        registerAllTableRules();
        createDM();
        m_started = true;
        instalaRegistroEmpregado();
        TForm1::setModalDriver([user, password](QDialog *dialog) {
            if (auto *login = qobject_cast<TForm32 *>(dialog)) {
                login->userEdit()->setText(user);
                login->passwordEdit()->setText(password);
                login->sButton1Click();
            }
        });
        m_window = std::make_unique<TForm1>();
        Program::wire(*m_window);
        m_window->verificaAtualizacao = [](TForm1 *) { return true; };
        m_window->localizaImpressoraPDF = [] {};
        if (connectBoundMs > 0)
            m_window->setConnectBoundMs(connectBoundMs);
        const bool shown = m_window->FormShow();
        TForm1::setModalDriver({});
        return shown ? m_window.get() : nullptr;
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<TForm1> m_window;
    bool m_started = false;
};
