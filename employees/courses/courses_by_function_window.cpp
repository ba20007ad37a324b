#include "employees/courses/courses_by_function_window.h"

#include "core/commands/command_registry.h"
#include "core/data/data_module.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/checks/leave_watch.h"
#include "platform/widgets/choices/reader_ordered_list.h"
#include "ui_courses_by_function_window.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStyle>

#include <memory>

namespace {

Dataset &funcoes()
{
    return *DM().TblFuncao;
}

Dataset &cursosPorFuncao()
{
    return *DM().TblCursosporFuncao;
}

} // namespace

// Enter moves on (`TForm10.FormKeyPress`).
TForm10::TForm10(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TForm10>())
{
    m_ui->setupUi(this);
    // Another clerk may have changed the courses of a function since the program read them: they
    // are read again at their first use. The functions the combo lists are read now, and one the
    // program has not read yet is read when chosen.
    for (const DbError &e : {funcoes().isOpen() ? DbError() : funcoes().open(), cursosPorFuncao().openFresh()}) {
        if (!e.ok())
            Dialogs::warning(e.message, this);
    }
    m_funcao = m_ui->Funcao;
    m_origem = m_ui->LstOrigem;
    m_destino = m_ui->LstDestino;
    m_obs = m_ui->Obs;
    Statement names(QStringLiteral("SELECT Funcao FROM funcao ORDER BY Funcao"), funcoes().connectionName());
    if (DbError e = names.exec(); !e.ok())
        Dialogs::warning(QStringLiteral("As funções não puderam ser lidas: %1").arg(errorText(e)), this);
    while (names.next())
        m_funcao->addItem(names.value(0).toString());
    m_funcao->setCurrentIndex(-1);
    const std::pair<QPushButton *, QStyle::StandardPixmap> pictures[] = {
        {m_ui->sBitBtn1, QStyle::SP_FileDialogContentsView},
        {m_ui->sBitBtn2, QStyle::SP_ArrowRight},
        {m_ui->sBitBtn3, QStyle::SP_ArrowLeft},
        {m_ui->sBitBtn5, QStyle::SP_DialogCloseButton},
    };
    for (const auto &[button, picture] : pictures)
        button->setIcon(style()->standardIcon(picture));
    m_binder = new DatasetBinder(&cursosPorFuncao(), this);
    m_binder->bind(m_obs, QStringLiteral("Obs"));
    mostraObservacoes();

    // Clicking or leaving the function (`TForm10.DBLookupComboBox1Click`).
    connect(m_funcao, qOverload<int>(&QComboBox::activated), this, [this] { escolheFuncao(); });
    watchLeave(m_funcao, this, [this] { escolheFuncao(); });
    m_origem->installEventFilter(this);
    // Search (`TForm10.sBitBtn1Click`), add (`TForm10.sBitBtn2Click`), remove (`TForm10.sBitBtn3Click`), "Fecha"
    // (`TForm10.sBitBtn5Click`, `TForm10.sButton3Click`).
    connect(m_ui->sBitBtn1, &QPushButton::clicked, this, &TForm10::busca);
    connect(m_ui->sBitBtn2, &QPushButton::clicked, this, &TForm10::adiciona);
    connect(m_ui->sBitBtn3, &QPushButton::clicked, this, &TForm10::remove);
    connect(m_ui->sBitBtn5, &QPushButton::clicked, this, &QDialog::close);
    connect(m_ui->sButton3, &QPushButton::clicked, this, &QDialog::close);
    EnterNavigation::install(this);
}

TForm10::~TForm10() = default;

// Entering the course list (`TForm10.LstOrigemEnter`).
bool TForm10::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_origem && event->type() == QEvent::FocusIn)
        cursoFuncao();
    return QDialog::eventFilter(watched, event);
}

// Opening the window (`TForm10.FormActivate`).
void TForm10::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    montaListaCursos();
    m_destino->clear();
}

// Original name: `TForm10.MontaListaCursos`.
void TForm10::montaListaCursos()
{
    m_origem->clear();
    Statement courses(QStringLiteral("SELECT Cursos FROM cursos ORDER BY Cursos"), funcoes().connectionName());
    if (DbError e = courses.exec(); !e.ok())
        Dialogs::warning(QStringLiteral("Os cursos não puderam ser lidos: %1").arg(errorText(e)), this);
    QStringList names;
    while (courses.next())
        names << courses.value(0).toString();
    fillInReaderOrder(m_origem, names);
}

QString TForm10::funcaoEscolhida() const
{
    return m_funcao->currentIndex() < 0 ? QString() : m_funcao->currentText();
}

bool TForm10::naFuncaoEscolhida()
{
    const QString name = funcaoEscolhida();
    if (name.isEmpty())
        return false;
    // A function the program has not read yet (another clerk's) is found on the server.
    return funcoes().value(QStringLiteral("Funcao")).toString() == name || funcoes().locate(QStringLiteral("Funcao"), name);
}

void TForm10::escolheFuncao()
{
    (void)naFuncaoEscolhida();
    cursoFuncao();
}

// Original name: `TForm10.CursoFuncao`.
void TForm10::cursoFuncao()
{
    m_destino->clear();
    // Only the rows of the function the combo shows: when it is not the data module's current
    // one (another clerk removed it), the rows at hand are another function's.
    const QString name = funcaoEscolhida();
    Dataset &rows = cursosPorFuncao();
    if (name.isEmpty() || funcoes().value(QStringLiteral("Funcao")).toString() != name || !rows.first()) {
        mostraObservacoes();
        return;
    }
    QStringList names;
    while (!rows.eof()) {
        if (rows.value(QStringLiteral("Funcao")).toString() == name)
            names << rows.value(QStringLiteral("Curso")).toString();
        if (!rows.next())
            break;
    }
    fillInReaderOrder(m_destino, names);
    mostraObservacoes();
}

// "Observações" writes only into a course row of the function the combo shows; with none at hand
// (a function without courses, or one removed) there is no row to write it into.
void TForm10::mostraObservacoes()
{
    Dataset &rows = cursosPorFuncao();
    const QString name = funcaoEscolhida();
    m_obs->setEnabled(!name.isEmpty() && !rows.isEmpty() && rows.value(QStringLiteral("Funcao")).toString() == name
                      && funcoes().value(QStringLiteral("Funcao")).toString() == name);
}

// The function's rows as the server holds them now.
void TForm10::relerCursos()
{
    if (const DbError e = cursosPorFuncao().refresh(); !e.ok())
        Dialogs::warning(errorText(e), this);
}

// Original name: `TForm10.ItemSelecionado`.
int TForm10::itemSelecionado(const QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            return i;
    }
    return -1;
}

int TForm10::buscaIndice(const QStringList &items, const QString &text)
{
    for (int i = 1; i < items.size(); ++i) {
        if (items.at(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    if (!items.isEmpty() && items.first().startsWith(text, Qt::CaseInsensitive))
        return 0;
    return -1;
}

void TForm10::busca()
{
    QString answer;
    if (!Dialogs::input(QStringLiteral("Tavolim"), QStringLiteral("Informe o Curso a ser buscado:"), answer, this)
        || answer.isEmpty())
        return;
    QStringList items;
    for (int i = 0; i < m_origem->count(); ++i)
        items << m_origem->item(i)->text();
    m_origem->clearSelection();
    const int found = buscaIndice(items, answer);
    if (found >= 0) {
        m_origem->item(found)->setSelected(true);
        m_origem->setCurrentRow(found, QItemSelectionModel::Select);
        m_origem->scrollToItem(m_origem->item(found));
    }
}

void TForm10::adiciona()
{
    const int index = itemSelecionado(m_origem);
    const QString funcao = funcaoEscolhida();
    if (index < 0 || funcao.isEmpty())
        return;
    const QString curso = m_origem->item(index)->text();
    // The course rows at hand are those of the function the combo shows; one another clerk
    // removed takes no course.
    if (!naFuncaoEscolhida()) {
        Dialogs::warning(DbError::rowGone().message, this);
        cursoFuncao();
        return;
    }
    Dataset &rows = cursosPorFuncao();
    m_binder->submit();
    if (rows.isEditing() && !DM().grava(rows, this).ok() && rows.isEditing())
        return;
    // The rows at hand may be older than another clerk's addition: the server is asked, and its
    // key refuses a row that another clerk adds between the question and the post. Both compare
    // exactly: another accent or case is another course.
    QVariant stored;
    if (const DbError e = Statement::scalar(QStringLiteral("SELECT COUNT(*) FROM cursosporcargo WHERE "
                                                           "Funcao COLLATE latin1_nopad_bin = :vFuncao "
                                                           "AND Curso COLLATE latin1_nopad_bin = :vCurso"),
                                            {{QStringLiteral("vFuncao"), funcao}, {QStringLiteral("vCurso"), curso}}, &stored,
                                            rows.connectionName());
        !e.ok()) {
        Dialogs::warning(QStringLiteral("O curso não foi adicionado: %1").arg(errorText(e)), this);
        return;
    }
    if (stored.toInt() > 0) {
        Dialogs::information(QStringLiteral("Curso já existe no cadastro!"), this);
        relerCursos();
    } else if (const DbError e = rows.append(); !e.ok()) {
        if (e.kind != DbError::Kind::Cancelled)
            Dialogs::error(e.message, this);
    } else {
        rows.setValue(QStringLiteral("Funcao"), funcao);
        rows.setValue(QStringLiteral("Curso"), curso);
        // A refused row is shown with its reason and left pending with what was chosen; a row
        // another clerk stored first is told by the key's own message and shown from the server.
        if (DM().grava(rows, this).isDuplicate())
            relerCursos();
    }
    cursoFuncao();
    // "Observações" edits the row just added or found.
    rows.locate(QStringLiteral("Funcao;Curso"), {funcao, curso});
    mostraObservacoes();
}

void TForm10::remove()
{
    const int index = itemSelecionado(m_destino);
    if (index < 0)
        return;
    const QString curso = m_destino->item(index)->text();
    const QString funcao = funcaoEscolhida();
    (void)naFuncaoEscolhida();
    Dataset &rows = cursosPorFuncao();
    m_binder->submit();
    if (rows.isEditing() && !DM().grava(rows, this).ok() && rows.isEditing())
        return;
    if (rows.locate(QStringLiteral("Funcao;Curso"), {funcao, curso})) {
        if (const DbError e = rows.remove(); !e.ok() && e.kind != DbError::Kind::Cancelled)
            Dialogs::error(e.message, this);
    }
    delete m_destino->takeItem(index);
    cursoFuncao();
}

// Closing the window (`TForm10.FormClose`).
void TForm10::done(int result)
{
    m_binder->submit();
    Dataset &rows = cursosPorFuncao();
    // A remark the database refuses is shown and kept; the window stays open for another try.
    if (rows.isEditing() && !DM().grava(rows, this).ok() && rows.isEditing())
        return;
    if (const DbError e = rows.refresh(); !e.ok())
        Dialogs::warning(e.message, this);
    QDialog::done(result);
}

namespace Courses {

void abreTForm10(QWidget *parent)
{
    auto window = std::make_unique<TForm10>(parent);
    window->exec();
}

void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm10"), [](QWidget *) { abreTForm10(); });
}

} // namespace Courses
