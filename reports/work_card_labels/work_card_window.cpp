/*
 * Offers the labels for one employee's work card and sends the chosen ones to the screen, a PDF or
 * a text printer. The constructor reads the employee, his raises and his vacations once, fills the
 * form from them and leaves the raise and vacation texts to showRows, which the previous/next
 * buttons call again after moving an index. Both ways of printing start at chosenLabels, which has
 * Montar turn ticks, note, start position and current rows into labels, and stop there when
 * nothing would print. The row indexes and the widgets are the only state that changes after
 * construction.
 */
#include "reports/work_card_labels/work_card_window.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "employees/photo/photo_view.h"
#include "platform/base/dialogs.h"
#include "platform/base/focused_fill.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/format/formats.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/output/text_printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// A null or invalid date gives an empty text, so a date missing in the database leaves its place
// blank on the form.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// These are narrow literals with letters outside ASCII, which is why the constructor passes each
// through QString::fromUtf8. They are only shown; no code here computes with them.
const char *const notes[] = {"A impressão é realizada  por coluna.", "Nº de colunas: 2", "Nº de linhas: 10",
                             "Espaço entre colunas: 0,5 cm", "Largura da eqtiqueta: 7 cm", "Marqgem esquerda: 0,48 cm",
                             "Margem direita: 0,48 cm", "Margem superior: 1,3 cm", "Margem inferior: 1,8 cm"};

} // namespace

// The order matters: the data is read first, the two navigators then create the labels showRows
// writes to, and showRows comes after both. The employee's fields are copied into the form here
// and not refreshed later, so another employee needs a new window.
TForm43::TForm43(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm43"));
    setWindowTitle(QStringLiteral("Etiquetas para carteira de trabalho"));
    readEmployee();
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *data = new QFormLayout;
    const WorkCardLabels::Employee &e = m_employee;
    // Adds a caption and a fixed text; no pointer is kept to the label, so rows made this way
    // cannot be updated afterwards.
    const auto show = [&](const QString &caption, const QString &text) { data->addRow(caption, new QLabel(text, this)); };
    show(QStringLiteral("Registro"), e.numero);
    show(QStringLiteral("Empregador"), e.empresa);
    show(QStringLiteral("CNPJ"), e.cnpj);
    show(QStringLiteral("Endereço"), e.endereco);
    show(QStringLiteral("Bairro"), e.bairro);
    show(QStringLiteral("UF/Cidade"), e.estado + QLatin1Char('/') + e.cidade);
    show(QStringLiteral("Esp. de estab."), e.especie);
    show(QStringLiteral("Cargo"), e.cargo);
    show(QStringLiteral("C.B.O."), e.cbo);
    show(QStringLiteral("Admissão"), dateText(e.admissao));
    show(QStringLiteral("Salário"), Format::currency(e.salario));
    // The salary in words can be long, so it gets its own label with word wrap, which `show` does
    // not set.
    auto *words = new QLabel(e.salarioExtenso, this);
    words->setWordWrap(true);
    data->addRow(QStringLiteral("Por extenso"), words);
    show(QStringLiteral("Opção / Retratação"), dateText(e.dataOpcao) + QStringLiteral("  ") + dateText(e.dataRetratacao));
    show(QStringLiteral("Banco / Agência / Praça"), e.banco + QStringLiteral(" / ") + e.agencia + QStringLiteral(" / ") + e.praca);
    auto *top = new QHBoxLayout;
    top->addLayout(data, 1);
    auto *photo = new PhotoView(this, PhotoView::HeadingFrame);
    // The photo is looked up by the same number and company that readEmployee binds as its key.
    photo->showEmployee(context().MatriculaAtual, context().EmpresaAtual);
    top->addWidget(photo, 0, Qt::AlignTop);
    left->addLayout(top);

    // Builds one "< >" row. The new text label is handed back through `text`, which is how
    // m_raiseText and m_vacationText get their values, and `move` is the member called with -1 or
    // 1. The click lambdas capture `move` by value because the parameter is gone by the time a
    // button is clicked.
    const auto navigator = [&](const QString &caption, QLabel **text, void (TForm43::*move)(int)) {
        auto *row = new QHBoxLayout;
        auto *previous = new QPushButton(QStringLiteral("<"), this);
        auto *next = new QPushButton(QStringLiteral(">"), this);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // click one of them instead of serving the field navigation.
        previous->setAutoDefault(false);
        next->setAutoDefault(false);
        previous->setMaximumWidth(30);
        next->setMaximumWidth(30);
        *text = new QLabel(this);
        row->addWidget(new QLabel(caption, this));
        row->addWidget(previous);
        row->addWidget(next);
        row->addWidget(*text, 1);
        connect(previous, &QPushButton::clicked, this, [this, move] { (this->*move)(-1); });
        connect(next, &QPushButton::clicked, this, [this, move] { (this->*move)(1); });
        left->addLayout(row);
    };
    navigator(QStringLiteral("Alteração salarial"), &m_raiseText, &TForm43::moveRaise);
    navigator(QStringLiteral("Férias"), &m_vacationText, &TForm43::moveVacation);
    left->addStretch();
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    Dossie = new QCheckBox(QStringLiteral("Dossiê - Opção FGTS"), this);
    Contrato = new QCheckBox(QStringLiteral("Anotação de contrato"), this);
    TextoContrato = new QPlainTextEdit(this);
    // Set before textChanged is connected further down, so filling in the standard text cannot
    // bring up the line-limit message while the window is being built.
    TextoContrato->setPlainText(QStringLiteral("Empregado contratado pelo prazo de 90 (noventa) dias, em caráter experimental, "
                                               "podendo este prazo ser prorrogado por uma única vez, obedecendo ao disposto no $ "
                                               "único do Art. 445 da C.L.T.\n"));
    TextoContrato->setMaximumHeight(110);
    Alteracoes = new QCheckBox(QStringLiteral("Alterações salariais"), this);
    Ferias = new QCheckBox(QStringLiteral("Férias"), this);
    for (QWidget *w : {static_cast<QWidget *>(Dossie), static_cast<QWidget *>(Contrato), static_cast<QWidget *>(TextoContrato),
                       static_cast<QWidget *>(Alteracoes), static_cast<QWidget *>(Ferias)})
        right->addWidget(w);
    auto *start = new QHBoxLayout;
    Inicio = new QComboBox(this);
    Inicio->setEditable(true);
    // The list shows two digits, "01" to "15", while the edit text is kept without the leading
    // zero, as startPosition's number is written.
    for (int i = 1; i <= 15; ++i)
        Inicio->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    Inicio->setCurrentText(QStringLiteral("1"));
    // Sends the box's focus events through eventFilter, which tidies the typed number.
    Inicio->installEventFilter(this);
    start->addWidget(new QLabel(QStringLiteral("Iniciar na etiqueta nº"), this));
    start->addWidget(Inicio);
    start->addStretch();
    right->addLayout(start);
    for (const char *note : notes)
        right->addWidget(new QLabel(QString::fromUtf8(note), this));
    auto *buttons = new QHBoxLayout;
    auto *print = new QPushButton(QStringLiteral("Imprimir"), this);
    m_pdf = new QPushButton(QStringLiteral("Gera PDF"), this);
    auto *direct = new QPushButton(QStringLiteral("Impressão direta"), this);
    auto *close = new QPushButton(QStringLiteral("Fecha"), this);
    for (QPushButton *b : {print, m_pdf, direct, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addStretch();
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    // The limit only warns: the text stays as typed and the message comes back at each change
    // while the note is too long. Seven lines of 53 characters hold 371 at the very most, and
    // fewer when words break before the margin.
    connect(TextoContrato, &QPlainTextEdit::textChanged, this, [this] {
        // Counted as the label prints the note (a break is a blank there), not as the edit shows it.
        QString text = TextoContrato->toPlainText();
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (WorkCardLabels::printedLines(text).size() > WorkCardLabels::ContractLines)
            Dialogs::information(QStringLiteral("Limite de linhas excedido"), this);
    });
    // `this->` is required: inside the constructor `print` is the local button, which hides the
    // member function of that name.
    connect(print, &QPushButton::clicked, this, [this] { this->print(OutputKind::Screen); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { this->print(OutputKind::Pdf); });
    connect(direct, &QPushButton::clicked, this, [this] { printDirect(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Needs the two labels made by the navigators; before them the pointers are still null.
    showRows();
    EnterNavigation::install(this);
}

// Runs three independent queries on one key. A query that fails leaves its part as it was
// initialised: blank employee fields, or an empty list of rows, which the rest of the window takes
// as "none".
void TForm43::readEmployee()
{
    const QVariantMap key{{QStringLiteral("vmatricula"), context().MatriculaAtual},
                          {QStringLiteral("vEmpresa"), context().EmpresaAtual}};
    // The left joins keep the employee's row when his company or his job has no match; the joined
    // columns are then null and become empty texts.
    Statement q(QStringLiteral(
        "select r.Empresa, e.CNPJEmpresa, e.EnderecoEmpresa, e.BairroEmpresa, e.CidadeEmpresa, e.EstadoEmpresa, e.Especie, "
        "r.numero, r.cargo, f.CBO, r.admissao, r.salario, r.SalarioExtenso, r.DataOpcao, r.DataRetratacao, "
        "r.BancoDepositoFGTS, r.AgFGTS, r.PracaFGTS from registro r left join empresas e on (e.NomeEmpresa = r.Empresa) "
        "left join funcao f on (f.Funcao = r.cargo) where (r.Numero = :vmatricula) and (r.Empresa = :vEmpresa)"));
    q.bind(key);
    if (q.exec().ok() && q.next()) {
        WorkCardLabels::Employee &e = m_employee;
        // The values fill Employee by position, so the select list and the struct's members must
        // keep the same order: value(10) is admissao, value(11) salario, value(12) salarioExtenso.
        // Adding or moving a column means changing both. The raise and vacation stay empty here
        // because Montar sets them from the current rows.
        e = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
             q.value(5).toString(), q.value(6).toString(), q.value(7).toString(), q.value(8).toString(), q.value(9).toString(),
             q.value(10).toDate(), q.value(11).toDouble(), q.value(12).toString(), q.value(13).toDate(), q.value(14).toDate(),
             q.value(15).toString(), q.value(16).toString(), q.value(17).toString(), std::nullopt, std::nullopt};
    }
    // Ordered by date, with the id settling raises of the same day, so index 0, where the window
    // starts, is the earliest and ">" moves forward in time.
    Statement raises(QStringLiteral("select Data, Valor, Cargo, CBO, Motivo from aumentossalariais where (Matricula = :vmatricula) "
                                    "and (Empresa = :vEmpresa) order by Data, id"));
    raises.bind(key);
    if (raises.exec().ok())
        while (raises.next())
            m_raises.append({raises.value(0).toDate(), raises.value(1).toDouble(), raises.value(2).toString(),
                             raises.value(3).toString(), raises.value(4).toString()});
    // Same scheme as the raises: by first day, then by Registro, so that the order of equal dates
    // is stable between openings.
    Statement vacations(QStringLiteral("select Referencia, DataDe, DataAte from ferias where (Matricula = :vmatricula) and "
                                       "(Empresa = :vEmpresa) order by DataDe, Registro"));
    vacations.bind(key);
    if (vacations.exec().ok())
        while (vacations.next())
            m_vacations.append({vacations.value(0).toString(), vacations.value(1).toDate(), vacations.value(2).toDate()});
}

// Rewrites both texts whichever index moved. An empty list is tested first because its index is
// still 0, which would be out of range.
void TForm43::showRows()
{
    if (m_raises.isEmpty()) {
        m_raiseText->clear();
    } else {
        const WorkCardLabels::Raise &r = m_raises[m_raise];
        m_raiseText->setText(dateText(r.data) + QStringLiteral("  ") + Format::currency(r.valor) + QStringLiteral("  ") + r.cargo);
    }
    if (m_vacations.isEmpty()) {
        m_vacationText->clear();
    } else {
        const WorkCardLabels::Vacation &v = m_vacations[m_vacation];
        m_vacationText->setText(v.referencia + QStringLiteral("  ") + dateText(v.dataDe) + QStringLiteral(" a ") + dateText(v.dataAte));
    }
}

void TForm43::moveRaise(int step)
{
    // Stops at both ends without wrapping: with three rows, index 2 plus 1 gives clamp(3, 0, 2) =
    // 2. The inner max covers the empty list, where size - 1 is -1 and std::clamp would get an
    // upper bound below its lower one, which is undefined.
    m_raise = std::clamp(m_raise + step, 0, std::max(0, int(m_raises.size()) - 1));
    showRows();
}

void TForm43::moveVacation(int step)
{
    // The same bounds as in moveRaise, kept per list, so moving through the vacations leaves the
    // chosen raise alone.
    m_vacation = std::clamp(m_vacation + step, 0, std::max(0, int(m_vacations.size()) - 1));
    showRows();
}

// Each show event clears the four ticks and asks again whether a PDF can be made. A caller that
// ticks boxes before showing the window loses them; the note's text and the start position are
// kept.
void TForm43::showEvent(QShowEvent *event)
{
    for (QCheckBox *c : {Dossie, Contrato, Alteracoes, Ferias})
        c->setChecked(false);
    m_pdf->setEnabled(ReportOutput::pdfAvailable());
    QDialog::showEvent(event);
}

bool TForm43::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on entering as well as on leaving, so the box holds a valid number in both cases: "20"
    // or an empty text becomes "1".
    if (watched == Inicio && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        Inicio->setCurrentText(QString::number(WorkCardLabels::startPosition(Inicio->currentText())));
        selectFilledValue(Inicio);
    }
    // The event is passed on, not swallowed, so the combo box still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}

// Collects the widgets' state into a Choice and leaves the composing to the function of the same
// name in WorkCardLabels, which knows nothing of the window.
QVector<WorkCardLabels::Label> TForm43::Montar()
{
    WorkCardLabels::Choice choice;
    choice.dossier = Dossie->isChecked();
    choice.contract = Contrato->isChecked();
    choice.contractText = TextoContrato->toPlainText();
    choice.salaryChange = Alteracoes->isChecked();
    choice.vacation = Ferias->isChecked();
    choice.startPosition = Inicio->currentText();
    // The choice keeps the text as typed; the box is rewritten to the number startPosition reads
    // from it, so the user sees it even if focus never left the field.
    Inicio->setCurrentText(QString::number(WorkCardLabels::startPosition(choice.startPosition)));
    // Works on a copy, so the selected rows never stay in m_employee. With no rows the optional
    // remains empty, which is how the label code learns there is no raise or vacation.
    WorkCardLabels::Employee e = m_employee;
    if (!m_raises.isEmpty())
        e.raise = m_raises[m_raise];
    if (!m_vacations.isEmpty())
        e.vacation = m_vacations[m_vacation];
    return WorkCardLabels::Montar(choice, e);
}

// Labels with something on them; none when nothing is ticked (only the blank places before the
// first label), and the clerk is told instead of being handed a blank sheet.
std::optional<QVector<WorkCardLabels::Label>> TForm43::chosenLabels()
{
    const QVector<WorkCardLabels::Label> labels = Montar();
    const bool any = std::any_of(labels.begin(), labels.end(), [](const WorkCardLabels::Label &l) {
        return std::any_of(l.begin(), l.end(), [](const QString &line) { return !line.trimmed().isEmpty(); });
    });
    // The whole list goes back, leading blank labels included, because they push the first real
    // label to its place on the sheet.
    if (any)
        return labels;
    Dialogs::information(QStringLiteral("Marque as etiquetas a imprimir!"), this);
    return std::nullopt;
}

// False when nothing was chosen; otherwise the answer of ReportOutput::print.
bool TForm43::print(OutputKind kind)
{
    const auto labels = chosenLabels();
    if (!labels)
        return false;
    // The names must match the layout's fields and follow the label's order: Linha1 takes
    // label[0], Linha10 takes label[9].
    QStringList fields;
    for (int i = 1; i <= 10; ++i)
        fields << QStringLiteral("Linha%1").arg(i);
    auto rows = std::make_shared<Report::TableSource>(fields);
    for (const WorkCardLabels::Label &label : *labels)
        rows->addRow(QVariantList(label.begin(), label.end()));
    Report::Run run(WorkCardLabels::layout());
    run.setSource(rows);
    return ReportOutput::print(run, kind, this);
}

// "Impressão direta" (`TForm43.sButton4Click`).
bool TForm43::printDirect()
{
    // The labels are settled first, so nobody is asked for a printer when there is nothing to
    // print.
    const auto labels = chosenLabels();
    if (!labels)
        return false;
    const QStringList lines = WorkCardLabels::directLines(*labels);
    Report::TextPrinter::Choice choice;
    // Cancelling the choice ends quietly; only a printer that fails gets a message.
    if (!Report::TextPrinter::choose(choice, this))
        return false;
    QString error;
    if (!Report::TextPrinter::print(lines, choice.kind, choice.printer, &error)) {
        Dialogs::warning(QStringLiteral("Não foi possível imprimir: ") + error, this);
        return false;
    }
    return true;
}

// Registration only stores the lambda under the window's name; the working context is not touched
// until the command opens it.
void WorkCardLabels::registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm43"), [](QWidget *) { Commands::openModal<TForm43>(); });
}
