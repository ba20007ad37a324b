#pragma once

#include "core/shell/command_table.h"
#include "core/shell/startup_sequence.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class Dataset;
class EmployeeRow;
class QAction;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class RecordArea;

// "Tavolim", the main window: a shell that assembles the menus, the side panel with its tool
// buttons, the status bar and the employee record, runs the start-up sequence each time it is
// shown, and dispatches every command through the command table.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // `TForm1.FormShow`: runs the start-up sequence; false when the program is to end.
    bool FormShow();
    StartupSequence &sequencia() { return m_sequence; }

    // Commands.
    void executa(const Command &command);
    bool executaTecla(int key);
    void Mudaempresa1Click();
    void Alternarbases1Click();
    void Sair2Click();
    void Relatorios1Click();
    // `TForm1.Salva` (F2).
    void Salva();

    // `TForm1.AbreBase`: connection, schema, every table; false when the program is to end.
    bool AbreBase();
    // `TForm1.EmEdicao`: the dataset has a row in edit or insert.
    static bool EmEdicao(const Dataset *dataset);
    // `TForm1.ExecFile`: opens a file with the desktop's program for it; a failure shows its
    // message. Returns the failure's code (0 when handed over).
    int ExecFile(const QString &path);

    // `TForm1.AplicaRestricoes`.
    void AplicaRestricoes();

    // Parts, for the employee record and for tests.
    RecordArea *recordArea() const { return m_record; }
    QWidget *paginaEstatistica() const { return m_estatistica; }
    QAction *acao(const QStringList &menuPath) const;
    QPushButton *botao(const QString &caption) const;
    QMenu *popupMenu() const { return m_popup; }
    QMenu *menuConfiguracoes() const { return m_configuracoes; }
    QLabel *versionLabel() const { return m_version; }
    QString statusText() const;
    EmployeeRow &employeeRow() { return *m_row; }
    void setEmployeeRow(std::unique_ptr<EmployeeRow> row);

    // The program update check (step 13): false when the program is to end. Set by main().
    std::function<bool(TForm1 *)> verificaAtualizacao;
    // The PDF printer lookup (step 14). Set by main().
    std::function<void()> localizaImpressoraPDF;
    // The general settings window and the About box (set by main()).

    // Start-up windows run modally through here; tests drive them with a driver that is called
    // once the window's own event loop runs.
    static void setModalDriver(std::function<void(QDialog *)> driver);
    int execModal(QDialog *dialog);
    // The connection bound (tests shorten it).
    void setConnectBoundMs(int ms) { m_boundMs = ms; }

    // True once the program was told to end (a step ended it, or shutdown).
    bool encerrando() const { return m_ending; }

signals:
    void encerrar();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaMenus();
    void montaPainel();
    void montaSequencia();
    void atualizaComandos();
    bool disponivel(const Command &command) const;
    void encerraPrograma();
    bool repete();
    // Posts every table of the data module; false when the user keeps refused rows to fix them.
    bool postaTabelas();

    StartupSequence m_sequence;
    RecordArea *m_record = nullptr;
    QTabWidget *m_tabSet = nullptr;
    QWidget *m_estatistica = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_status = nullptr;
    QMenu *m_popup = nullptr;
    QMenu *m_configuracoes = nullptr;
    QAction *m_mudaEmpresa = nullptr;
    QAction *m_alternarBases = nullptr;
    QHash<QString, QAction *> m_actions;          // menu path joined by "/"
    QHash<QAction *, const Command *> m_commandOf;
    QHash<QString, QPushButton *> m_buttons;
    std::unique_ptr<EmployeeRow> m_row;
    int m_boundMs = 60000;
    bool m_started = false;
    bool m_sequenceRan = false;
    bool m_ending = false;
    bool m_closingConfirmed = false;
};
