/*
 * Edits row m_row of the given sheet. A typed value goes through applyEdit into the row, the row
 * is computed again and showRow refills the payroll fields, so the row and not the fields holds
 * the state. Bank data, rubric names and monthly discounts go to their own tables; what the clerk
 * was shown is kept beside them, so that another clerk's change is noticed before it is
 * overwritten. done() writes what is pending, and stays open when a discount is refused or the
 * bank data were changed by someone else.
 */
#include "attendance/payroll/payroll_editor.h"

#include "attendance/payroll/calculator_popup.h"
#include "attendance/payroll/hours_edit.h"
#include "attendance/payroll/payroll_receipt.h"
#include "core/data/guarded_row.h"
#include "core/data/head_office_row.h"
#include "core/output/document_formats.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/format/formats.h"
#include "platform/widgets/checks/refusal_on_leave.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace Payroll;

namespace {

// build places the rubrics with these and RotulaRubricas packs them again from the same tops. The
// third discount, for example, starts out at 275 + 2 * 22 = 319.
constexpr int DiscountRubricTop = 275;
constexpr int PaymentRubricTop = 176;
constexpr int RubricStep = 22;


// Leaves the label without a frame, which is how addEdit tells captions from the framed labels of
// addShown.
QLabel *caption(QWidget *parent, const QString &text, int x, int y, int width = 130)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, width, 20);
    return l;
}

QString reason(const DbError &e) { return e.message.isEmpty() ? e.databaseText : e.message; }

// The employee's bank data and photograph, as the window shows them.
QString bankSql()
{
    // The column order counts: readEmployeeBank takes the first three by position into m_bank, in
    // the order of BankColumns, and the fourth as the photograph.
    return QStringLiteral("SELECT Banco, Agencia, ContaCorrente, Fotografia FROM registro "
                          "WHERE numero = :vmatr AND Empresa = :vempresa");
}

// Number and company together identify the employee; writeEmployeeBank uses the same pair as its
// key.
QVariantMap bankValues(const Row &r)
{
    return {{QStringLiteral("vmatr"), r.text(Col::Matricula)}, {QStringLiteral("vempresa"), r.text(Col::Empresa)}};
}

} // namespace

// Opening the window (`TForm69.FormShow`): rubric captions and the row; Enter moves on (`TForm69.FormKeyPress`).
TForm69::TForm69(Sheet &sheet, int row, const Request &request, QWidget *parent)
    : QDialog(parent), m_sheet(sheet), m_row(row), m_request(request)
{
    setWindowTitle(QStringLiteral("Edição da Planilha"));
    // Must come before the readings, since readEmployeeBank, RotulaRubricas and showRow fill
    // widgets that are created here.
    build();
    // The row is shown computed from the settings, percentages, leaves and discounts as they
    // stand now, not as the generation read them. The readings of the opening travel together:
    // one round trip, and the end of the transaction that carries them. Reads only, so while
    // another clerk holds rows they read they are waited for closed and read again.
    (void)RowWait::again(mainConnection(), [this]() -> DbError {
        // The body of this lambda can run more than once, so each step has to replace what an
        // earlier try left, not add to it.
        Transaction together(mainConnection(), Transaction::Holding::Writes);
        // As many totals as rows means that the sheet has been computed already, and refreshing
        // this one row is enough. Otherwise loadInputs works out the whole sheet.
        const bool computed = m_sheet.totals.size() == m_sheet.rows.size();
        if (computed)
            m_sheet.askAhead(m_row);
        const Row &r = m_sheet.rows[m_row];
        // Asks ahead for the very statement and values that readEmployeeBank uses further down,
        // within the same transaction.
        Statement::readAhead(bankSql(), bankValues(r), {QStringLiteral("registro")});
        if (computed)
            m_sheet.refresh(m_row);
        else
            m_sheet.loadInputs();
        readEmployeeBank();
        return together.commit();
    });
    // Follows the readings because the captions come from m_sheet.settings.
    RotulaRubricas();
    showRow();
    EnterNavigation::install(this);
}

// The base class deletes the child widgets after this class's members are gone. A disconnect with
// neither signal nor method named cuts each connection from an edit to this window, including the
// lambdas that have it as their context.
TForm69::~TForm69()
{
    // An edit losing the focus as the window goes would reach handlers whose members are gone:
    // what it held was taken on closing.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        disconnect(e, nullptr, this, nullptr);
}

// The column's kind decides the class of the edit. applyEdit and showRow cast by the same
// columnKind, so a new kind with its own widget has to be handled in all three places.
QLineEdit *TForm69::addEdit(QWidget *parent, Col column, int x, int y, int width)
{
    QLineEdit *e = nullptr;
    switch (columnKind(column)) {
    case Kind::Money:
        e = new MoneyEdit(parent);
        if (column == Col::percinss)
            static_cast<MoneyEdit *>(e)->setDecimals(2);
        break;
    case Kind::Integer:
        e = new QLineEdit(parent);
        e->setValidator(new QIntValidator(-99999, 99999, e));
        break;
    case Kind::Clock:
        e = new HoursEdit(parent);
        break;
    default:
        e = new QLineEdit(parent);
        break;
    }
    e->setObjectName(columnName(column));
    e->setGeometry(x, y, width, 20);
    // The caption on the field's left names it when the field refuses what was typed.
    QLabel *named = nullptr;
    // Picks the nearest unframed label on the same height to the left that names no other field
    // yet. The INSS percentage at x 258 takes the "%" at 246, for instance, while "INSS" at 8
    // already belongs to the amount. This works by position, so a caption must have the same y as
    // its field and exist before it.
    for (QLabel *l : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (l->y() == y && l->x() < x && l->frameShape() == QFrame::NoFrame && !l->buddy() && (!named || l->x() > named->x()))
            named = l;
    if (named)
        named->setBuddy(e);
    e->setAlignment(columnKind(column) == Kind::Text ? Qt::AlignLeft : Qt::AlignRight);
    m_edits.insert(int(column), e);
    // Comes on each leaving of the field, changed or not; applyEdit sorts out the leavings without
    // typing.
    connect(e, &QLineEdit::editingFinished, this, [this, column] { applyEdit(column); });
    return e;
}

// For computed values that cannot be typed. The name is the key under which showRow looks the
// label up, and a key that was never added would give it a null pointer, so the names in build and
// showRow must match.
QLabel *TForm69::addShown(QWidget *parent, const QString &name, int x, int y, int width)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, width, 20);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_shown.insert(name, l);
    return l;
}

// Creates the widgets at fixed places and loads no data: values come later from showRow,
// readEmployeeBank and the methods that open the panels. Captions are created before their fields,
// because addEdit searches among the labels already there.
void TForm69::build()
{
    setFixedSize(1010, 720);

    // Header, read only.
    const char *const headerCaptions[9] = {"Matrícula", "Nome", "Empresa", "Data admissão", "Tipo", "Salário base",
                                           "Lotação", "CPF nº", "Data desligamento"};
    // Captions, positions and widths share one index, and showRow fills the nine boxes in this
    // same order; a change here needs the same change there.
    const int hx[9] = {10, 170, 520, 10, 190, 265, 445, 10, 230};
    const int hy[9] = {8, 8, 8, 36, 36, 36, 36, 64, 64};
    const int hw[9] = {80, 300, 280, 80, 30, 90, 250, 120, 80};
    for (int i = 0; i < 9; ++i) {
        auto *c = new QLabel(QString::fromUtf8(headerCaptions[i]), this);
        // The value's box starts 6 pixels after the caption, so the caption must have its final
        // width first.
        c->adjustSize();
        c->move(hx[i], hy[i] + 2);
        m_header[i] = new QLabel(this);
        m_header[i]->setGeometry(hx[i] + c->width() + 6, hy[i], hw[i], 20);
        m_header[i]->setFrameShape(QFrame::Panel);
        m_header[i]->setFrameShadow(QFrame::Sunken);
    }
    m_photo = new QLabel(this);
    m_photo->setGeometry(880, 4, 100, 106);
    m_photo->setFrameShape(QFrame::Box);
    m_photo->setAlignment(Qt::AlignCenter);

    auto *body = new QWidget(this);
    body->setGeometry(0, 118, 1010, 600);

    // Left column.
    caption(body, QStringLiteral("Carga horária"), 10, 10);
    addEdit(body, Col::CargaHoraria, 10, 30, 100);
    caption(body, QStringLiteral("Salário"), 10, 60);
    addEdit(body, Col::Salario, 10, 80, 100);
    caption(body, QStringLiteral("Dias trabalho"), 10, 110);
    addShown(body, QStringLiteral("DiasTrabalho"), 10, 130, 100);

    auto *descontos = new QGroupBox(QStringLiteral("DESCONTOS"), body);
    descontos->setGeometry(125, 0, 310, 595);
    caption(descontos, QStringLiteral("Adiantamento ........"), 8, 25);
    addEdit(descontos, Col::Adiantado, 150, 25);
    caption(descontos, QStringLiteral("Plano Saúde.........."), 8, 50);
    addEdit(descontos, Col::PlanoSaude, 150, 50);
    caption(descontos, QStringLiteral("Refeição..............."), 8, 75);
    addEdit(descontos, Col::Refeicao, 150, 75);
    caption(descontos, QStringLiteral("Vale Transporte....."), 8, 100);
    addEdit(descontos, Col::ValeTransp, 150, 100);
    caption(descontos, QStringLiteral("Desc Falta/Atraso"), 8, 125);
    addShown(descontos, QStringLiteral("DescontoFA"), 150, 125);
    caption(descontos, QStringLiteral("Faltas"), 8, 150, 50);
    addEdit(descontos, Col::Faltas, 60, 150, 40);
    caption(descontos, QStringLiteral("Atraso"), 110, 150, 40);
    addEdit(descontos, Col::Atraso, 150, 150, 60);
    caption(descontos, QStringLiteral("h"), 214, 150, 10);
    caption(descontos, QStringLiteral("INSS"), 8, 200, 40);
    addEdit(descontos, Col::inss, 150, 200);
    caption(descontos, QStringLiteral("%"), 246, 200, 12);
    addEdit(descontos, Col::percinss, 258, 200, 45);
    // The captions stay empty here: RotulaRubricas gives them their names, hides the unnamed ones
    // and moves the rest. Caption and field still start at the same height, so that addEdit can
    // pair them.
    for (int i = 0; i < RubricCount; ++i) {
        auto *c = caption(descontos, QString(), 8, DiscountRubricTop + i * RubricStep);
        m_rubricCaptions.insert(int(discount(i)), c);
        addEdit(descontos, discount(i), 150, DiscountRubricTop + i * RubricStep);
    }

    auto *pagamentos = new QGroupBox(QStringLiteral("PAGAMENTOS"), body);
    pagamentos->setGeometry(445, 0, 325, 595);
    caption(pagamentos, QStringLiteral("Salário Proporcional"), 8, 25);
    addShown(pagamentos, QStringLiteral("SalarioProporcional"), 225, 25);
    caption(pagamentos, QStringLiteral("Hora-extra"), 8, 50);
    addEdit(pagamentos, Col::Hextra60, 150, 50, 55);
    caption(pagamentos, QStringLiteral("h"), 208, 50, 10);
    addShown(pagamentos, QStringLiteral("VHextra60"), 225, 50);
    caption(pagamentos, QStringLiteral("HEx 100%"), 8, 75);
    addEdit(pagamentos, Col::Hextra100, 150, 75, 55);
    caption(pagamentos, QStringLiteral("h"), 208, 75, 10);
    addShown(pagamentos, QStringLiteral("VHextra100"), 225, 75);
    caption(pagamentos, QStringLiteral("H Noturna"), 8, 100);
    addEdit(pagamentos, Col::HoraNoturna, 150, 100, 55);
    caption(pagamentos, QStringLiteral("h"), 208, 100, 10);
    addShown(pagamentos, QStringLiteral("AdicionalN"), 225, 100);
    auto *familia = new QPushButton(QStringLiteral("Salário-família........"), pagamentos);
    familia->setFlat(true);
    familia->setStyleSheet(QStringLiteral("text-align: left; padding: 0px;"));
    familia->setGeometry(8, 125, 140, 20);
    // Takes no focus, so a click opens the calculator while the field being typed in keeps the
    // focus until then.
    familia->setFocusPolicy(Qt::NoFocus);
    addEdit(pagamentos, Col::salariofamilia, 225, 125);
    for (int i = 0; i < RubricCount; ++i) {
        auto *c = caption(pagamentos, QString(), 8, PaymentRubricTop + i * RubricStep, 200);
        m_rubricCaptions.insert(int(payment(i)), c);
        addEdit(pagamentos, payment(i), 225, PaymentRubricTop + i * RubricStep);
    }
    auto *totais = new QGroupBox(body);
    totais->setGeometry(780, 0, 220, 110);
    caption(totais, QStringLiteral("Total de descontos"), 6, 10, 124);
    addShown(totais, QStringLiteral("Descontos"), 132, 10, 82);
    caption(totais, QStringLiteral("Total de pagamentos"), 6, 40, 124);
    addShown(totais, QStringLiteral("Acrescimo"), 132, 40, 82);
    caption(totais, QStringLiteral("LÍQUIDO..."), 6, 75, 124);
    QLabel *liquido = addShown(totais, QStringLiteral("Liquido"), 132, 75, 82);
    QFont bold = liquido->font();
    bold.setBold(true);
    liquido->setFont(bold);

    auto *banco = new QGroupBox(body);
    banco->setGeometry(780, 115, 220, 130);
    caption(banco, QStringLiteral("Banco"), 8, 8, 100);
    // These three do not go through addEdit, so showRow leaves them alone. They show the
    // employee's own record, and each leaving copies the text into the payroll row too; the record
    // itself is written by writeEmployeeBank.
    Banco = new QLineEdit(banco);
    Banco->setGeometry(8, 26, 204, 20);
    TextRoom::limit(Banco, 50);
    caption(banco, QStringLiteral("Agência"), 8, 50, 60);
    Agencia = new QLineEdit(banco);
    Agencia->setGeometry(8, 68, 70, 20);
    TextRoom::limit(Agencia, 8);
    caption(banco, QStringLiteral("Conta corrente"), 90, 50, 110);
    ContaCorrente = new QLineEdit(banco);
    ContaCorrente->setGeometry(90, 68, 122, 20);
    TextRoom::limit(ContaCorrente, 12);
    caption(banco, QStringLiteral("Depósito no banco"), 6, 98, 124);
    addEdit(banco, Col::deposbanco, 132, 98, 82);
    // Leaving the bank, branch or account (`TForm69.DBEdit45Exit`, `TForm69.DBEdit46Exit`, `TForm69.DBEdit47Exit`).
    connect(Banco, &QLineEdit::editingFinished, this, [this] { m_sheet.rows[m_row][Col::banco] = Banco->text(); });
    connect(Agencia, &QLineEdit::editingFinished, this, [this] { m_sheet.rows[m_row][Col::agencia] = Agencia->text(); });
    connect(ContaCorrente, &QLineEdit::editingFinished, this,
            [this] { m_sheet.rows[m_row][Col::contacorrente] = ContaCorrente->text(); });

    sButton1 = new QPushButton(QStringLiteral("Refazer"), body);
    sButton3 = new QPushButton(QStringLiteral("Imprimir"), body);
    sButton4 = new QPushButton(QStringLiteral("Rubricas"), body);
    sButton6 = new QPushButton(QStringLiteral("Descontos Relacionados"), body);
    sBitBtn1 = new QPushButton(QStringLiteral("Calculadora"), body);
    sButton2 = new QPushButton(QStringLiteral("Fecha"), body);
    int by = 255;
    for (QPushButton *b : {sButton1, sButton3, sButton4, sButton6, sBitBtn1, sButton2}) {
        b->setGeometry(780, by, 220, 30);
        // Keeps Enter for moving between the fields instead of pressing a button.
        b->setAutoDefault(false);
        by += 36;
    }
    // "Refazer" (`TForm69.sButton1Click`), "Imprimir" (`TForm69.sButton3Click`), "Fecha" (`TForm69.sButton2Click`),
    // "Rubricas" (`TForm69.sButton4Click`), "Descontos Relacionados" (`TForm69.sButton6Click`).
    connect(sButton1, &QPushButton::clicked, this, &TForm69::refazer);
    connect(sButton3, &QPushButton::clicked, this, &TForm69::imprimir);
    connect(sButton2, &QPushButton::clicked, this, &QDialog::accept);
    connect(sButton4, &QPushButton::clicked, this, &TForm69::abreRubricas);
    connect(sButton6, &QPushButton::clicked, this, &TForm69::abreDescontos);
    // Shared by the "Calculadora" button and the "Salário-família" caption. The popup is made anew
    // for each use and its result is not carried into a field.
    auto calculator = [this] {
        CalculatorPopup calc(this);
        calc.exec();
    };
    // The calculator (`TForm69.sBitBtn1Click`).
    connect(sBitBtn1, &QPushButton::clicked, this, calculator);
    connect(familia, &QPushButton::clicked, this, calculator);

    // Rubric names, program-wide, kept in the head-office row.
    rubricPanel = new QFrame(body);
    // Covers both group boxes exactly: it runs from 125 to 770, where the payments box ends (445 +
    // 325). The filled background keeps them from showing through.
    rubricPanel->setGeometry(125, 0, 645, 595);
    rubricPanel->setFrameShape(QFrame::Panel);
    rubricPanel->setFrameShadow(QFrame::Raised);
    rubricPanel->setAutoFillBackground(true);
    auto *rubricTitle = caption(rubricPanel, QStringLiteral("RUBRICAS DE PAGAMENTOS E DESCONTOS"), 10, 8, 400);
    rubricTitle->setFont(bold);
    caption(rubricPanel, QStringLiteral("DESCONTOS"), 10, 34, 150)->setFont(bold);
    caption(rubricPanel, QStringLiteral("Item de despesa"), 10, 54, 150);
    // Clicking this caption fills an empty percentage of INSS from its amount, as leaving INSS does.
    auto *pahamentos = new QPushButton(QStringLiteral("PAHAMENTOS"), rubricPanel);
    pahamentos->setFlat(true);
    pahamentos->setFont(bold);
    pahamentos->setFocusPolicy(Qt::NoFocus);
    pahamentos->setStyleSheet(QStringLiteral("text-align: left; padding: 0px;"));
    pahamentos->setGeometry(320, 34, 150, 20);
    connect(pahamentos, &QPushButton::clicked, this, [this] {
        // The percentage is worked out from the totals, so these are brought up to date first; the
        // row is computed again afterwards because the percentage may have changed.
        m_sheet.refresh(m_row);
        percentFromInss(m_sheet.rows[m_row], m_sheet.totals[m_row]);
        m_sheet.recompute(m_row);
        showRow();
    });
    // Index i stands for discount i on the left and payment i on the right. rubricasDigitadas and
    // poeRubrica turn the same index into column names.
    for (int i = 0; i < RubricCount; ++i) {
        m_discountNames[i] = new QLineEdit(rubricPanel);
        m_discountNames[i]->setGeometry(10, 76 + i * 30, 220, 22);
        TextRoom::limit(m_discountNames[i], 20);
        m_paymentNames[i] = new QLineEdit(rubricPanel);
        m_paymentNames[i]->setGeometry(320, 76 + i * 30, 220, 22);
        TextRoom::limit(m_paymentNames[i], 20);
        m_paymentFlags[i] = new QCheckBox(rubricPanel);
        m_paymentFlags[i]->setGeometry(548, 76 + i * 30, 22, 22);
        m_paymentFlags[i]->setToolTip(QStringLiteral("Soma na base do INSS"));
    }
    considera30 = new QCheckBox(QStringLiteral("Considera mês com 30 dias "), rubricPanel);
    considera30->setGeometry(10, 76 + RubricCount * 30 + 6, 250, 22);
    auto *rubricClose = new QPushButton(QStringLiteral("Fecha"), rubricPanel);
    rubricClose->setGeometry(530, 555, 100, 30);
    rubricClose->setAutoDefault(false);
    // The rubric panel's "Fecha" (`TForm69.sButton5Click`).
    connect(rubricClose, &QPushButton::clicked, this, &TForm69::fechaRubricas);
    rubricPanel->hide();

    // Monthly discounts of the row's employee and month, by rubric.
    discountPanel = new QFrame(body);
    discountPanel->setGeometry(125, 0, 645, 360);
    discountPanel->setFrameShape(QFrame::Panel);
    discountPanel->setFrameShadow(QFrame::Raised);
    discountPanel->setAutoFillBackground(true);
    caption(discountPanel, QStringLiteral("DESCONTOS NO SALÁRIO"), 10, 8, 300)->setFont(bold);
    discountPages = new QTabWidget(discountPanel);
    discountPages->setGeometry(10, 34, 500, 316);
    // Created without a parent, as is the grid below: addTab passes each page to the tab widget,
    // which then owns it.
    auto *novo = new QWidget;
    caption(novo, QStringLiteral("Descrição"), 10, 12, 100);
    rubrica = new QLineEdit(novo);
    rubrica->setGeometry(10, 32, 250, 22);
    TextRoom::limit(rubrica, 20);
    caption(novo, QStringLiteral("Valor"), 280, 12, 100);
    // It has to be a MoneyEdit: the other methods cast valor to that class.
    valor = new MoneyEdit(novo);
    valor->setGeometry(280, 32, 110, 22);
    discountPages->addTab(novo, QStringLiteral("Cadastrar novo"));
    discountGrid = new QTableWidget(0, 2);
    discountGrid->setHorizontalHeaderLabels({QStringLiteral("Rubrica"), QStringLiteral("Valor")});
    discountGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    discountGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    discountGrid->horizontalHeader()->setStretchLastSection(true);
    discountGrid->setColumnWidth(0, 260);
    discountPages->addTab(discountGrid, QStringLiteral("Registros"));
    // The order of these texts is the order of the four connections below, which go by index.
    const QStringList discountButtons = {QStringLiteral("Novo"), QStringLiteral("Grava"), QStringLiteral("Exclui"),
                                         QStringLiteral("Fecha")};
    QPushButton *db[4];
    for (int i = 0; i < 4; ++i) {
        db[i] = new QPushButton(discountButtons[i], discountPanel);
        db[i]->setGeometry(525, 56 + i * 40, 105, 30);
        db[i]->setAutoDefault(false);
    }
    // The discounts panel's buttons (`TForm69.sButton7Click` .. `TForm69.sButton10Click`), the rubric
    // leaving (`TForm69.DBEdit80Exit`) and a double click on a discount (`TForm69.DBGrid1DblClick`).
    connect(db[0], &QPushButton::clicked, this, &TForm69::novoDesconto);
    connect(db[1], &QPushButton::clicked, this, &TForm69::gravaDesconto);
    // currentRow() is -1 when no row is current, and excluiDesconto ignores that.
    connect(db[2], &QPushButton::clicked, this, [this] { excluiDesconto(discountGrid->currentRow()); });
    connect(db[3], &QPushButton::clicked, this, &TForm69::fechaDescontos);
    connect(rubrica, &QLineEdit::editingFinished, this, &TForm69::rubricaDeixada);
    connect(discountGrid, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { editaDesconto(r); });
    discountPanel->hide();
}

// Leaving an amount or percent: `TForm69.DBEdit25Exit` (percent from the INSS amount), `TForm69.DBEdit44Exit`
// and `TForm69.DBEdit29Exit` (amounts from percents).
void TForm69::applyEdit(Col column)
{
    // Qt sets the modified mark when the user types and clears it on setText, so merely passing
    // through a field neither writes to the row nor computes anything.
    QLineEdit *e = edit(column);
    if (!e || !e->isModified() || m_row >= m_sheet.size())
        return;
    // The reference is used again after refresh, so refresh must not move the rows in memory.
    Row &r = m_sheet.rows[m_row];
    QVariant v;
    switch (columnKind(column)) {
    case Kind::Money: {
        auto *m = static_cast<MoneyEdit *>(e);
        if (!m->refusal().isEmpty())
            return; // the edit tells the clerk and keeps what was typed
        v = m->value();
        break;
    }
    case Kind::Integer:
        // An emptied field is stored as null, not as 0, and showRow shows it empty again. Hours
        // and texts follow the same rule.
        v = e->text().trimmed().isEmpty() ? QVariant() : QVariant(e->text().toInt());
        break;
    case Kind::Clock: {
        const std::optional<QString> hours = HoursEdit::hoursText(e->text());
        if (!hours)
            return; // the edit tells the clerk and keeps what was typed
        // "10" is rewritten as "010:00", so the field shows what the row is about to keep.
        if (e->text() != *hours)
            e->setText(*hours);
        v = hours->isEmpty() ? QVariant() : QVariant(*hours);
        break;
    }
    default:
        v = e->text().isEmpty() ? QVariant() : QVariant(e->text());
        break;
    }
    // Cleared before the computing starts, so that a second editingFinished for the same typing,
    // such as the one done() sends, finds nothing left to do.
    e->setModified(false);
    r[column] = v;
    // Another window or clerk may have changed what the row is computed from since it was shown.
    m_sheet.refresh(m_row);
    // The INSS amount or one of these two discounts works towards the percentage; the percentage
    // or a payment rubric works towards the amount. Other columns call neither. The range test
    // needs poutro00 to poutro12 to stand together, in order, in Col.
    if (column == Col::inss || column == Col::doutro03 || column == Col::doutro07)
        percentFromInss(r, m_sheet.totals[m_row]);
    else if (column == Col::percinss || (column >= Col::poutro00 && column <= Col::poutro12))
        inssFromPercent(r, m_sheet.totals[m_row]);
    // Needed after either of the two calls above, as they may have changed the row since the
    // refresh.
    m_sheet.recompute(m_row);
    showRow();
}

// Refills the header, the payroll edits and the computed labels from the row and its totals. It
// overwrites whatever the edits hold, so typing counts only once applyEdit has put it into the
// row.
void TForm69::showRow()
{
    if (m_row >= m_sheet.size())
        return;
    const Row &r = m_sheet.rows[m_row];
    const Totals &t = m_sheet.totals[m_row];
    const QString headerValues[9] = {
        r.text(Col::Matricula), r.text(Col::Nome), r.text(Col::Empresa),
        Format::date(r.date(Col::Admissao), QStringLiteral("dd/mm/yyyy")), r.text(Col::TipoHM),
        r[Col::Salario].isNull() ? QString() : Formats::money(r.number(Col::Salario)), r.text(Col::Unidade), r.text(Col::CIC),
        Format::date(r.date(Col::DtDesligamento), QStringLiteral("dd/mm/yyyy"))};
    for (int i = 0; i < 9; ++i)
        m_header[i]->setText(headerValues[i]);
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        const Col c = Col(it.key());
        QLineEdit *e = it.value();
        if (columnKind(c) == Kind::Money)
            static_cast<MoneyEdit *>(e)->setValue(r[c]);
        else if (columnKind(c) == Kind::Integer)
            e->setText(r[c].isNull() ? QString() : QString::number(r[c].toInt()));
        else
            e->setText(r.text(c));
        // Filling a field must not look like typing, or the next leaving would store the value
        // again.
        e->setModified(false);
    }
    // Days worked and proportional salary are optional: without a value their labels stay empty,
    // whereas the totals below show an amount even when it is zero.
    m_shown[QStringLiteral("DiasTrabalho")]->setText(t.DiasTrabalho ? QString::number(*t.DiasTrabalho) : QString());
    m_shown[QStringLiteral("SalarioProporcional")]->setText(t.SalarioProporcional ? Formats::money(*t.SalarioProporcional) : QString());
    m_shown[QStringLiteral("DescontoFA")]->setText(Formats::money(t.DescontoFA));
    m_shown[QStringLiteral("VHextra60")]->setText(Formats::money(t.VHextra60));
    m_shown[QStringLiteral("VHextra100")]->setText(Formats::money(t.VHextra100));
    m_shown[QStringLiteral("AdicionalN")]->setText(Formats::money(t.AdicionalN));
    m_shown[QStringLiteral("Descontos")]->setText(Formats::money(t.Descontos));
    m_shown[QStringLiteral("Acrescimo")]->setText(Formats::money(t.Acrescimo));
    m_shown[QStringLiteral("Liquido")]->setText(Formats::money(t.Liquido));
}

// The rubric captions (`TForm69.RotulaRubricas`).
void TForm69::RotulaRubricas()
{
    const Settings &s = m_sheet.settings;
    // Two running heights, one for each column. With discount 0 unnamed and discounts 1 and 2
    // named, these two stand at 275 and 297, without a gap for the first.
    int nextDiscount = DiscountRubricTop, nextPayment = PaymentRubricTop;
    for (int i = 0; i < RubricCount; ++i) {
        for (const bool isDiscount : {true, false}) {
            const Col c = isDiscount ? discount(i) : payment(i);
            const QString name = isDiscount ? s.discountNames[size_t(i)] : s.paymentNames[size_t(i)];
            QLabel *cap = m_rubricCaptions.value(int(c));
            QLineEdit *e = edit(c);
            // Caption and field are hidden first, as this also runs after a rename and the rubric
            // may have lost the name it had.
            cap->clear();
            cap->hide();
            e->hide();
            if (name.isEmpty())
                continue; // a rubric without a name takes no place
            int &y = isDiscount ? nextDiscount : nextPayment;
            cap->setText(name);
            cap->move(cap->x(), y);
            e->move(e->x(), y);
            cap->show();
            e->show();
            y += RubricStep;
        }
    }
}

// Fills the bank fields and the photograph. m_bank keeps the texts as shown, and writeEmployeeBank
// compares against them later.
void TForm69::readEmployeeBank()
{
    Statement q(bankSql());
    q.bind(bankValues(m_sheet.rows[m_row]));
    // When the query fails or finds no employee, m_bank stays as it was and the fields show that.
    if (q.exec().ok() && q.next()) {
        for (int i = 0; i < 3; ++i)
            m_bank[i] = q.value(i).toString();
        QPixmap photo;
        // A missing or unreadable picture makes loadFromData return false, and the frame is left
        // as it is.
        if (photo.loadFromData(q.value(3).toByteArray()))
            m_photo->setPixmap(photo.scaled(m_photo->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    Banco->setText(m_bank[0]);
    Agencia->setText(m_bank[1]);
    ContaCorrente->setText(m_bank[2]);
}

namespace {

// Same order as the first three columns of bankSql, the entries of m_bank and the edits in
// writeEmployeeBank.
const QString BankColumns[3] = {QStringLiteral("Banco"), QStringLiteral("Agencia"), QStringLiteral("ContaCorrente")};

} // namespace

// The result says whether the caller may go on, not whether the data were stored. It is false only
// when another clerk changed them in the meantime; after other failures the clerk is warned and
// the result is still true.
bool TForm69::writeEmployeeBank()
{
    const Row &r = m_sheet.rows[m_row];
    QLineEdit *const edits[3] = {Banco, Agencia, ContaCorrente};
    // What the fields hold now and what they were filled with. The guarded write needs both to
    // tell this clerk's changes from another's.
    QVariantMap typed, shown;
    for (int i = 0; i < 3; ++i) {
        typed.insert(BankColumns[i], edits[i]->text());
        shown.insert(BankColumns[i], m_bank[i]);
    }
    GuardedRow::Target employee;
    employee.table = QStringLiteral("registro");
    employee.key = {{QStringLiteral("numero"), r.text(Col::Matricula)}, {QStringLiteral("Empresa"), r.text(Col::Empresa)}};
    employee.captions = {{BankColumns[0], QStringLiteral("Banco")},
                         {BankColumns[1], QStringLiteral("Agência")},
                         {BankColumns[2], QStringLiteral("Conta corrente")}};
    QVariantMap stored;
    DbError e = GuardedRow::write(employee, typed, shown, &stored);
    // Puts the reason about the missing employee in place of the general one.
    if (e.kind == DbError::Kind::RowGone)
        e = DbError::make(DbError::Kind::RowGone, employeeGoneReason());
    if (!e.ok() && e.kind != DbError::Kind::Changed) {
        Dialogs::warning(QStringLiteral("Os dados bancários não foram gravados no cadastro do empregado:\n%1").arg(reason(e)), this);
        // The clerk was told; only another clerk's change holds the window, for him to see it.
        return true;
    }
    if (stored.isEmpty())
        return true; // nothing typed differs from what was shown
    // What is stored now is what the clerk has seen: a field only another clerk changed shows his
    // value; one this clerk changed keeps the typing, written over the other's on the next try.
    for (int i = 0; i < 3; ++i) {
        // Say the branch was shown as 10, this clerk typed 12 and another stored 11. The field
        // keeps 12 and m_bank becomes 11, so the next try writes 12 over 11. A field left
        // untouched takes the stored value instead.
        const QString now = stored.value(BankColumns[i]).toString();
        if (e.ok() || GuardedRow::same(typed.value(BankColumns[i]), shown.value(BankColumns[i])))
            edits[i]->setText(now);
        m_bank[i] = now;
    }
    if (!e.ok()) {
        Dialogs::warning(QStringLiteral("Os dados bancários não foram gravados no cadastro do empregado:\n%1").arg(reason(e)), this);
        return false;
    }
    return true;
}

// Builds the row anew through rebuild. The outcome decides whether the window closes, stays as it
// is or shows the new values.
void TForm69::refazer()
{
    DbError error;
    switch (rebuild(m_sheet, m_row, m_request, &error)) {
    case Rebuild::OutOfPeriod:
        // The row counts as gone. m_removed records that m_row must not be used any more, and the
        // qualified call goes to the base class, past the override that would still write bank
        // data for this row.
        m_removed = true;
        QDialog::done(QDialog::Rejected);
        return;
    case Rebuild::NotFound:
        break;
    case Rebuild::Done:
        showRow();
        break;
    }
    // Applies to NotFound and Done alike: a row can have been rebuilt and still carry an error
    // about part of its data.
    if (!error.ok())
        Dialogs::warning(QStringLiteral("A linha foi refeita sem parte dos dados:\n%1").arg(reason(error)), this);
}

void TForm69::imprimir()
{
    Row &r = m_sheet.rows[m_row];
    // Nothing is printed while another clerk's bank data are waiting to be seen.
    if (!writeEmployeeBank())
        return;
    // Copied only after the write, which may have put stored values into the fields. The receipt
    // is made from the row, so it would otherwise show the earlier ones.
    r[Col::banco] = Banco->text();
    r[Col::agencia] = Agencia->text();
    r[Col::contacorrente] = ContaCorrente->text();
    PayrollReceipt::preview(r, m_sheet.totals[m_row], m_sheet.settings, this);
}

namespace {

// Gives the two digits used in the column names: 3 becomes "03".
QString rubricNumber(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }
QString flagText(bool on) { return on ? QStringLiteral("S") : QStringLiteral("N"); }

} // namespace

// The keys are the column names of the head-office row, and mostraRubricasGravadas uses them as
// the list of columns to read. Rubric 4 gives "doutro04", "poutro04" and the flag "poutro04b". A
// new setting added here also needs its branch in poeRubrica.
QVariantMap TForm69::rubricasDigitadas() const
{
    QVariantMap values;
    for (int i = 0; i < RubricCount; ++i) {
        values.insert(QStringLiteral("doutro") + rubricNumber(i), m_discountNames[i]->text());
        values.insert(QStringLiteral("poutro") + rubricNumber(i), m_paymentNames[i]->text());
        values.insert(QStringLiteral("poutro%1b").arg(rubricNumber(i)), flagText(m_paymentFlags[i]->isChecked()));
    }
    values.insert(QStringLiteral("considera30"), flagText(considera30->isChecked()));
    return values;
}

// The reverse of rubricasDigitadas for a single column: finds the widget by the column's name and
// fills it.
void TForm69::poeRubrica(const QString &column, const QVariant &value)
{
    // Only "S" ticks a box; another value, null included, leaves it unticked.
    const bool on = value.toString() == QLatin1String("S");
    // In "poutro04b" the two characters after the six letters are "04", so i is 4. In
    // "considera30" they are no number and i becomes 0, which its branch does not use.
    const int i = column.mid(6, 2).toInt();
    if (column == QLatin1String("considera30"))
        considera30->setChecked(on);
    else if (column.startsWith(QLatin1String("doutro")))
        m_discountNames[i]->setText(value.toString());
    else if (column.endsWith(QLatin1Char('b')))
        m_paymentFlags[i]->setChecked(on);
    else
        m_paymentNames[i]->setText(value.toString());
}

void TForm69::poeRubricas(const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        poeRubrica(it.key(), it.value());
}

// Keeps two versions. m_rubricasGravadas holds the values as stored, for the guarded write;
// m_rubricasMostradas holds them as the widgets give them back. A flag stored as null reads back
// as "N", and comparing with the second version keeps that from passing for a change by the clerk.
bool TForm69::mostraRubricasGravadas()
{
    if (const DbError e = HeadOfficeRow::read(rubricasDigitadas().keys(), &m_rubricasGravadas); !e.ok()) {
        Dialogs::warning(reason(e), this);
        return false;
    }
    poeRubricas(m_rubricasGravadas);
    m_rubricasMostradas = rubricasDigitadas();
    return true;
}

void TForm69::abreRubricas()
{
    // Without the stored values there is nothing to compare with on closing, so the panel does not
    // open.
    if (!mostraRubricasGravadas())
        return;
    rubricPanel->show();
    rubricPanel->raise();
    m_discountNames[0]->setFocus();
}

void TForm69::fechaRubricas()
{
    // Only what the clerk changed is written, over the values as they were stored when shown.
    QVariantMap changed;
    const QVariantMap typed = rubricasDigitadas();
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        if (it.value().toString() != m_rubricasMostradas.value(it.key()).toString())
            changed.insert(it.key(), it.value());
    // On a conflict, mostraRubricasGravadas refills all the fields and renews both kept versions.
    // The clerk's own changes survive in changed and are put back after it.
    if (const DbError e = HeadOfficeRow::write(changed, m_rubricasGravadas); !e.ok()) {
        // What another clerk stored meanwhile is shown where this clerk changed nothing; his
        // changes stay, and a second "Fecha" writes them over what he has now seen.
        if (e.kind == DbError::Kind::Changed && mostraRubricasGravadas())
            for (auto it = changed.cbegin(); it != changed.cend(); ++it)
                poeRubrica(it.key(), it.value());
        Dialogs::warning(QStringLiteral("As rubricas não foram gravadas:\n%1").arg(reason(e)), this);
        return; // the panel stays open with what was typed
    }
    // The rubrics count in every row's base: the whole sheet is computed again, from what the
    // tables hold now.
    m_sheet.loadInputs();
    rubricPanel->hide();
    // Needs the settings loadInputs has just read: a rubric that got a name now appears, and one
    // that lost it gives up its place.
    RotulaRubricas();
    showRow();
}

void TForm69::loadDiscounts()
{
    const Row &r = m_sheet.rows[m_row];
    // Emptied before the query, so after a failed reading the grid shows no entries rather than
    // old ones.
    discountGrid->setRowCount(0);
    Statement q(QStringLiteral("SELECT id, rubrica, valor FROM despesasmes WHERE Matricula = :vmatr AND Empresa = :vempresa "
                               "AND mes = :vmes ORDER BY rubrica"));
    q.bind(QStringLiteral("vmatr"), r.text(Col::Matricula))
        .bind(QStringLiteral("vempresa"), r.text(Col::Empresa))
        .bind(QStringLiteral("vmes"), r.text(Col::Mes));
    if (DbError e = q.exec(); !e.ok()) {
        Dialogs::warning(reason(e), this);
        return;
    }
    while (q.next()) {
        const int n = discountGrid->rowCount();
        discountGrid->insertRow(n);
        auto *name = new QTableWidgetItem(q.value(1).toString());
        // The id travels hidden with the rubric's cell; editing and deleting find the entry by it.
        name->setData(Qt::UserRole, q.value(0));
        discountGrid->setItem(n, 0, name);
        auto *amount = new QTableWidgetItem(q.value(2).isNull() ? QString() : Formats::money(q.value(2).toDouble()));
        // The unformatted amount, null included, is kept beside the shown text, so that
        // editaDesconto compares with the value as read and not with its formatted form.
        amount->setData(Qt::UserRole, q.value(2));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        discountGrid->setItem(n, 1, amount);
    }
}

void TForm69::abreDescontos()
{
    // These two fields describe the entry in the panel. Not open means there is nothing to write;
    // open with id 0 is a new entry; open with another id is the stored entry being changed.
    m_discountOpen = false;
    m_discountId = 0;
    rubrica->clear();
    static_cast<MoneyEdit *>(valor)->setValue(QVariant());
    // Locked until "Novo" or a double click in the grid opens an entry.
    rubrica->setReadOnly(true);
    valor->setReadOnly(true);
    loadDiscounts();
    discountPanel->show();
    discountPanel->raise();
}

void TForm69::novoDesconto()
{
    // An entry still open is stored first. If that is refused, it stays in the fields and no new
    // one is started.
    if (!gravaDesconto())
        return;
    discountPages->setCurrentIndex(0);
    m_discountId = 0;
    m_discountOpen = true;
    rubrica->clear();
    static_cast<MoneyEdit *>(valor)->setValue(QVariant());
    rubrica->setReadOnly(false);
    valor->setReadOnly(false);
    rubrica->setFocus();
}

void TForm69::rubricaDeixada()
{
    // Only a new entry is looked up. Once the lookup has found a stored one, m_discountId is no
    // longer 0 and saving takes the update path.
    if (!m_discountOpen || m_discountId != 0 || rubrica->text().isEmpty())
        return;
    // An amount typed before the rubric was left is the clerk's: it is kept, and he is told that
    // another amount is stored.
    if (abreDescontoGravado() == StoredDiscount::OtherAmount)
        Dialogs::warning(reason(valorAlterado()), this);
}

// Looks for a stored entry with the typed rubric, for the same employee and month, and makes it
// the one being edited. The result tells whether the typed amount agrees with it.
TForm69::StoredDiscount TForm69::abreDescontoGravado()
{
    const Row &r = m_sheet.rows[m_row];
    Statement q(QStringLiteral("SELECT id, valor FROM despesasmes WHERE Matricula = :vmatr AND Empresa = :vempresa "
                               "AND mes = :vmes AND rubrica = :vrubrica"));
    q.bind(QStringLiteral("vmatr"), r.text(Col::Matricula))
        .bind(QStringLiteral("vempresa"), r.text(Col::Empresa))
        .bind(QStringLiteral("vmes"), r.text(Col::Mes))
        .bind(QStringLiteral("vrubrica"), rubrica->text());
    // None also covers a failed query; the entry then stays new.
    if (!q.exec().ok() || !q.next())
        return StoredDiscount::None;
    // One entry per rubric and month: the one there is opens for editing instead.
    auto *amount = static_cast<MoneyEdit *>(valor);
    // Read before anything is put into the field, because the comparison below depends on what the
    // clerk typed.
    const QVariant typed = amount->value();
    m_discountId = q.value(0).toLongLong();
    m_discountShown = {{QStringLiteral("rubrica"), rubrica->text()}, {QStringLiteral("valor"), q.value(1)}};
    // With no amount typed, the stored one is filled in. With 50 typed and 80 stored, the field
    // keeps 50 while m_discountShown holds 80, so a later save replaces the 80 knowingly.
    if (typed.isNull() || GuardedRow::same(typed, q.value(1))) {
        amount->setValue(q.value(1));
        return StoredDiscount::SameAmount;
    }
    // Brings the stored amount into the grid, where the clerk can see it beside his own.
    loadDiscounts();
    return StoredDiscount::OtherAmount;
}

// One error for both places that meet a differing amount, on leaving the rubric and on a duplicate
// insert, so the clerk reads the same message.
DbError TForm69::valorAlterado()
{
    return DbError::changedByAnother({QStringLiteral("Valor")}, QStringLiteral("valor"));
}

// Stores the open entry, as an insert or a guarded update. True means that nothing is pending,
// also when no entry was open; starting, opening or closing something else goes on only then.
bool TForm69::gravaDesconto()
{
    if (!m_discountOpen)
        return true;
    auto *amount = static_cast<MoneyEdit *>(valor);
    if (!amount->refusal().isEmpty()) {
        Dialogs::warning(amount->refusal(), this);
        focusRefusedField(valor);
        return false;
    }
    const Row &r = m_sheet.rows[m_row];
    QVariantMap values{{QStringLiteral("vmatr"), r.text(Col::Matricula)},
                       {QStringLiteral("vempresa"), r.text(Col::Empresa)},
                       {QStringLiteral("vmes"), r.text(Col::Mes)},
                       {QStringLiteral("vrubrica"), rubrica->text()},
                       {QStringLiteral("vvalor"), amount->value()}};
    DbError e;
    if (m_discountId == 0) {
        // One statement: the entry is stored only while its employee stands under the row's key.
        int affected = 0;
        e = Statement::run(QStringLiteral("INSERT INTO despesasmes (Matricula, Empresa, mes, rubrica, valor) "
                                          "SELECT :vmatr, :vempresa, :vmes, :vrubrica, :vvalor FROM registro "
                                          "WHERE numero = :vmatr AND Empresa = :vempresa LIMIT 1"),
                           values, &affected);
        // The insert selects from registro, so no error and no affected row means that the
        // employee is not there. LIMIT 1 keeps it to one entry however many rows match.
        if (e.ok() && affected == 0)
            e = DbError::make(DbError::Kind::MasterGone, employeeGoneReason());
        // Another clerk stored the rubric for the month since it was left: his entry opens here
        // under this typing, which a second "Gravar" writes over what the clerk has now been told.
        if (e.isDuplicate()) {
            // With the same amount already stored, the wish is fulfilled and the error is dropped.
            // If the other entry cannot be found, the duplicate error itself is reported.
            switch (abreDescontoGravado()) {
            case StoredDiscount::SameAmount: e = {}; break;
            case StoredDiscount::OtherAmount: e = valorAlterado(); break;
            case StoredDiscount::None: break;
            }
        }
    } else {
        // The key is the id alone, so the rubric's text can be changed like the amount.
        GuardedRow::Target entry;
        entry.table = QStringLiteral("despesasmes");
        entry.key = {{QStringLiteral("id"), m_discountId}};
        entry.captions = {{QStringLiteral("rubrica"), QStringLiteral("Descrição")}, {QStringLiteral("valor"), QStringLiteral("Valor")}};
        const QVariantMap typed{{QStringLiteral("rubrica"), rubrica->text()}, {QStringLiteral("valor"), amount->value()}};
        QVariantMap stored;
        e = GuardedRow::write(entry, typed, m_discountShown, &stored);
        if (e.kind == DbError::Kind::RowGone) {
            // Deleted by another clerk: the typing stays, and a second "Gravar" stores it anew.
            m_discountId = 0;
            m_discountShown.clear();
            e = DbError::make(DbError::Kind::RowGone, QStringLiteral("O desconto foi excluído por outro usuário."));
            loadDiscounts();
        } else if (e.kind == DbError::Kind::Changed) {
            // What the other clerk stored is shown where this clerk changed nothing; his typing
            // stays, and a second "Gravar" writes it over what he has now seen.
            if (GuardedRow::same(typed.value(QStringLiteral("rubrica")), m_discountShown.value(QStringLiteral("rubrica"))))
                rubrica->setText(stored.value(QStringLiteral("rubrica")).toString());
            if (GuardedRow::same(typed.value(QStringLiteral("valor")), m_discountShown.value(QStringLiteral("valor"))))
                amount->setValue(stored.value(QStringLiteral("valor")));
            m_discountShown = stored;
            loadDiscounts();
        }
    }
    // After a failure the entry stays open with its typing, the missing employee below being the
    // exception.
    if (!e.ok()) {
        Dialogs::warning(QStringLiteral("O desconto não foi gravado:\n%1").arg(reason(e)), this);
        // No employee under the row's key: the entry can never be stored for this row, so it no
        // longer holds the panel or the window open once the clerk has been told.
        if (e.kind == DbError::Kind::MasterGone) {
            m_discountOpen = false;
            m_discountId = 0;
            rubrica->setReadOnly(true);
            valor->setReadOnly(true);
        }
        // A missing employee still makes this call fail, but as nothing is open any more the next
        // one returns true, and the panel or window can close.
        return false;
    }
    m_discountOpen = false;
    m_discountId = 0;
    rubrica->setReadOnly(true);
    valor->setReadOnly(true);
    loadDiscounts();
    // The monthly discounts count in the row's totals, so these are worked out again before they
    // are shown.
    m_sheet.refresh(m_row);
    showRow();
    return true;
}

void TForm69::editaDesconto(int gridRow)
{
    if (gridRow < 0 || gridRow >= discountGrid->rowCount())
        return;
    // Taken from the grid before gravaDesconto, which may load the grid again; gridRow could then
    // point to another entry or to none.
    const qint64 id = discountGrid->item(gridRow, 0)->data(Qt::UserRole).toLongLong();
    const QString name = discountGrid->item(gridRow, 0)->text();
    const QVariant amount = discountGrid->item(gridRow, 1)->data(Qt::UserRole);
    if (!gravaDesconto())
        return;
    discountPages->setCurrentIndex(0);
    m_discountId = id;
    // These are the values as the grid was loaded. If the entry has changed in the table since
    // then, the guarded write reports it on saving.
    m_discountShown = {{QStringLiteral("rubrica"), name}, {QStringLiteral("valor"), amount}};
    m_discountOpen = true;
    rubrica->setText(name);
    static_cast<MoneyEdit *>(valor)->setValue(amount);
    rubrica->setReadOnly(false);
    valor->setReadOnly(false);
    valor->setFocus();
}

void TForm69::excluiDesconto(int gridRow)
{
    if (gridRow < 0 || gridRow >= discountGrid->rowCount())
        return;
    const qint64 id = discountGrid->item(gridRow, 0)->data(Qt::UserRole).toLongLong();
    if (!Dialogs::confirm(QStringLiteral("Deseja excluir realmente \"%1\" ?").arg(discountGrid->item(gridRow, 0)->text()), this))
        return;
    // An entry another clerk has already deleted causes no error here, since a DELETE that matches
    // no row still succeeds.
    if (const DbError e = Statement::run(QStringLiteral("DELETE FROM despesasmes WHERE id = :vid"), {{QStringLiteral("vid"), id}});
        !e.ok()) {
        Dialogs::warning(reason(e), this);
        return;
    }
    // If the deleted entry was the one being edited, editing ends with it; gravaDesconto would
    // otherwise try to update a row that is gone.
    if (m_discountId == id) {
        m_discountOpen = false;
        m_discountId = 0;
    }
    loadDiscounts();
    m_sheet.refresh(m_row);
    showRow();
}

void TForm69::fechaDescontos()
{
    // A refused entry keeps the panel open with its typing.
    if (!gravaDesconto())
        return;
    discountPanel->hide();
    // Also needed when nothing was pending, as another clerk may have changed the discounts while
    // the panel was open.
    m_sheet.refresh(m_row);
    showRow();
}

// Closing the window (`TForm69.FormClose`).
void TForm69::done(int result)
{
    // Accepting, rejecting and closing the dialog all end in done(), so Esc writes the pending
    // data just as "Fecha" does. The order matters: discount, focused field, bank data, then the
    // copy into the row. A removed row skips all of it.
    if (!m_removed && m_row < m_sheet.size()) {
        // A pending discount is written as closing the panel would; refused, the window stays.
        if (discountPanel->isVisible() && !gravaDesconto())
            return;
        // What the focused edit holds counts, as leaving it would.
        if (auto *focused = qobject_cast<QLineEdit *>(focusWidget()))
            emit focused->editingFinished();
        if (!writeEmployeeBank())
            return; // another clerk's bank data to see first: the typing stays in the window
        Row &r = m_sheet.rows[m_row];
        // Follows the bank write for the same reason as in imprimir: the fields may just have
        // taken stored values.
        r[Col::banco] = Banco->text();
        r[Col::agencia] = Agencia->text();
        r[Col::contacorrente] = ContaCorrente->text();
    }
    QDialog::done(result);
}
