/*
 * Prints the receipts of the salary advances paid in a period, one report run for each advance,
 * from a window that asks for period, company and employee. The window's choices become a Filter,
 * collect() turns it into company, employee and advance rows, layout() builds a page of named
 * elements, and fill() puts one receipt's values into them by name. Rows are keyed by lower-case
 * column names, so fill() asks for its values that way. The selected employee's number travels
 * through the shared working context. The receipt text is read when the window opens and written
 * back on closing if it was edited.
 */
#include "attendance/advances/advance_receipts.h"

#include "core/context/working_context.h"
#include "core/data/head_office_row.h"
#include "core/helpers/valor_extenso.h"
#include "core/output/all_entry.h"
#include "core/output/document_formats.h"
#include "employees/pickers/employee_picker.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/column_values.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include "platform/report/layout/catalogue.h"
#include "platform/widgets/layout/value_label.h"

namespace {
// The same name that layout() gives its builder; the two change together.
const Report::Catalogued advanceReceiptsPrinted{"ReciboAdianta"};
} // namespace

namespace AdvanceReceipts {

namespace {

// Used both for the source layout() declares and for the date fill() prints, so the two cannot
// drift apart.
const QString ReceiptDateFormat = QStringLiteral("dd/mmmm/yyyy");

// The statement's column names in lower case, read once: asking the driver for them builds the
// whole column list again on every call.
QStringList namesOf(const Statement &q)
{
    QStringList names;
    const int count = q.columnCount();
    for (int c = 0; c < count; ++c)
        names << q.columnName(c).toLower();
    return names;
}

// Position links a name to its value, so `names` must come from namesOf() on the same statement.
// If two columns share a name, the later one's value stays.
QVariantMap rowOf(const Statement &q, const QStringList &names)
{
    QVariantMap m;
    for (int c = 0; c < names.size(); ++c)
        m.insert(names[c], q.value(c));
    return m;
}

} // namespace

// The receipts to print (the selection of `TForm100.GeraRecibos`).
DbError collect(const Filter &f, QVector<Receipt> *out)
{
    // An invalid date gives an empty list and no error. When a later company's query fails, the
    // list still holds the earlier companies' receipts, so the caller checks the error before
    // using it, as GeraRecibos() does.
    out->clear();
    if (!f.de.isValid() || !f.ate.isValid())
        return {};
    const bool allCompanies = AllEntry::allCompanies(f.empresa);
    // Only a fixed clause is put into the text; the company's name is bound. The id settles the
    // order of equal names.
    Statement companies(QStringLiteral("SELECT * FROM empresas%1 ORDER BY NomeEmpresa, id")
                            .arg(allCompanies ? QString() : QStringLiteral(" WHERE NomeEmpresa = :vempresa")));
    if (!allCompanies)
        companies.bind(QStringLiteral("vempresa"), f.empresa);
    if (DbError e = companies.exec(); !e.ok())
        return e;
    QVector<QVariantMap> companyRows;
    const QStringList companyNames = namesOf(companies);
    while (companies.next())
        companyRows << rowOf(companies, companyNames);
    for (const QVariantMap &company : companyRows) {
        const QString empresa = company.value(QStringLiteral("nomeempresa")).toString();
        // Employees and advances are tied to the company by its name, not its id. Unlike the
        // generation of advances, this selection has no condition on DtDesligamento, so an advance
        // paid before someone left still gets its receipt.
        Statement employees(QStringLiteral("SELECT * FROM registro WHERE Empresa = :empresa%1 ORDER BY numero")
                                .arg(f.numero.isEmpty() ? QString() : QStringLiteral(" AND numero = :numero")));
        employees.bind(QStringLiteral("empresa"), empresa);
        if (!f.numero.isEmpty())
            employees.bind(QStringLiteral("numero"), f.numero);
        if (DbError e = employees.exec(); !e.ok())
            return e;
        QVector<QVariantMap> people;
        const QStringList employeeNames = namesOf(employees);
        while (employees.next())
            people << rowOf(employees, employeeNames);
        // The company's advances of the period at once, handed to each employee in turn.
        Statement advances(QStringLiteral("SELECT * FROM adiantamentos WHERE Data >= :vdat AND Data <= :vdet "
                                          "AND Empresa = :empresa ORDER BY Matricula, Data, Hora, id"));
        // Both ends count: a period from the 1st to the 31st includes an advance paid on the 31st.
        advances.bind(QStringLiteral("vdat"), f.de).bind(QStringLiteral("vdet"), f.ate).bind(QStringLiteral("empresa"), empresa);
        if (DbError e = advances.exec(); !e.ok())
            return e;
        // Appending keeps the query's order, so one employee's receipts come out by date, time and
        // id.
        QHash<QString, QVector<QVariantMap>> byEmployee;
        const QStringList advanceNames = namesOf(advances);
        while (advances.next()) {
            const QVariantMap a = rowOf(advances, advanceNames);
            // The key is text and is matched exactly against the employee's numero below: "12"
            // would not find "012".
            byEmployee[a.value(QStringLiteral("matricula")).toString()] << a;
        }
        // The employee list decides the order and who gets a receipt: an advance whose matricula
        // is not in it is left out, and an employee without advances adds nothing. A null valor
        // reads as 0 and is skipped like a zero.
        for (const QVariantMap &person : people)
            for (const QVariantMap &a : byEmployee.value(person.value(QStringLiteral("numero")).toString()))
                if (a.value(QStringLiteral("valor")).toDouble() != 0) // a negative one prints too
                    out->append({company, person, a});
    }
    return {};
}

// The receipt page (`TForm100.ReciboAdiantaPreviewFormCreate`).
Report::Layout layout()
{
    Report::Builder b(QStringLiteral("ReciboAdianta"), QStringLiteral("ADIANTAMENTO"));
    // Taken from the page, so the centred, right-aligned and full-width elements below follow its
    // width.
    const double w = b.layout().page.bodyWidth();
    const Report::Font small{QStringLiteral("Arial"), 8};
    const Report::Font text{QStringLiteral("Arial"), 10};
    const Report::Font big{QStringLiteral("Arial"), 11, true};
    auto d = b.detail(200);
    d.name(QStringLiteral("Recibo"));
    d.picture(QStringLiteral("Logo"), {}, {0, 0, 30, 20});
    // Every text of the receipt is filled from its rows (fill() below): each says what it is made of.
    const auto from = [](Report::Element &e, const char *name, const QString &pattern, const QStringList &sources) -> Report::Element & {
        // The name is what fill() addresses. The placeholders %1, %2 and %3 stand for the sources
        // in their order, and fill() must pass its values in that same order. The element is
        // returned so that a flag can be set on the result, as for CidadeData.
        e.name = QLatin1String(name);
        e.pattern = pattern;
        e.sources = sources;
        return e;
    };
    const QString city = QStringLiteral("empresas.CidadeEmpresa");
    const QString name = QStringLiteral("registro.funcionario");
    const QString amount = QStringLiteral("adiantamentos.Valor:") + Formats::Currency;
    // The company's lines stop short of the place and date at the right.
    const double companyWidth = w - 62 - 33;
    // These lines start at 33, clear of the logo that ends at 30, and stop at w - 62, two units
    // before the place and date, which start at w - 60.
    from(d.label({}, {33, 0, companyWidth, 4}, small), "NomeEmpresa", {}, {QStringLiteral("empresas.NomeEmpresa")});
    // A long address goes on in further lines; the rest of the receipt moves down under it.
    Report::Element &address = from(d.label({}, {33, 4, companyWidth, 4}, small), "EnderecoEmpresa", {},
                                    {QStringLiteral("empresas.EnderecoEmpresa")});
    address.wordWrap = address.grow = true;
    from(d.label({}, {33, 8, companyWidth, 4}, small), "CidadeEmpresa", {}, {city});
    from(d.label({}, {33, 12, companyWidth, 4}, small), "CNPJ", QStringLiteral("CNPJ nº %1"), {QStringLiteral("empresas.CNPJEmpresa")});
    // A long city puts the date on a line of its own.
    from(d.label({}, {w - 60, 0, 60, 8}, small, Report::Align::Right), "CidadeData", QStringLiteral("%1, %2"),
         {city, QStringLiteral("today:") + ReceiptDateFormat})
        .wordWrap = true;
    Report::Font title{QStringLiteral("Arial"), 15, true};
    title.underline = true;
    d.label(QStringLiteral("A D I A N T A M E N T O"), {0, 24, w, 8}, title, Report::Align::Center);
    d.label(QStringLiteral("DADOS DO EMPREGADO"), {0, 36, w, 5}, {QStringLiteral("Arial"), 10, true});
    // A long name or job goes on in a second line; the lines under it move down.
    const struct {
        const char *name;
        QString pattern;
        QStringList sources;
    } lines[] = {
        {"Linha1", QStringLiteral("Nome: %1     Matrícula: %2"), {name, QStringLiteral("registro.numero")}},
        {"Linha2", QStringLiteral("Data Nasc.: %1     CPF nº %2     RG nº %3"),
         {QStringLiteral("registro.dtnascimento:") + Formats::Date, QStringLiteral("registro.cic"), QStringLiteral("registro.identidade")}},
        {"Linha3", QStringLiteral("Função: %1"), {QStringLiteral("registro.cargo")}},
        {"Linha4", QStringLiteral("Setor: %1     Telefone: %2"), {QStringLiteral("registro.lotacao"), QStringLiteral("registro.telefone")}},
    };
    // The lines start at 42, 47, 52 and 57, so the last one ends at 62, just above the rule at 64,
    // as long as none of them grows.
    for (int i = 0; i < 4; ++i) {
        Report::Element &line = from(d.label({}, {0, 42.0 + i * 5, w, 5}, text), lines[i].name, lines[i].pattern, lines[i].sources);
        line.wordWrap = line.grow = true;
    }
    d.line({0, 64, w, 0});
    d.label(QStringLiteral("DATA"), {0, 66, 30, 5}, big);
    from(d.label({}, {0, 71, 30, 5}, big), "Data", {}, {QStringLiteral("adiantamentos.Data:") + Formats::Date});
    d.label(QStringLiteral("HORA"), {40, 66, 20, 5}, big);
    from(d.label({}, {40, 71, 20, 5}, big), "Hora", {}, {QStringLiteral("adiantamentos.Hora:") + Formats::ClockTime});
    d.label(QStringLiteral("SALÁRIO-BASE"), {70, 66, 50, 5}, big);
    from(d.label({}, {70, 71, 50, 5}, big), "Salario", {}, {QStringLiteral("adiantamentos.Salario:") + Formats::Currency});
    d.label(QStringLiteral("DESCRIÇÃO"), {0, 78, 30, 4}, small);
    from(d.richText({}, {0, 82, w, 8}, small), "Descricao", {}, {QStringLiteral("adiantamentos.Descricao")});
    d.label(QStringLiteral("VALOR"), {0, 92, 40, 5}, big);
    from(d.label({}, {0, 97, 50, 5}, big), "Valor", {}, {amount});
    d.label(QStringLiteral("PERCENTUAL"), {70, 92, 40, 5}, big);
    from(d.label({}, {70, 97, 40, 5}, big), "Percentual", {}, {QStringLiteral("adiantamentos.Percentual:") + Formats::Percent});
    // The prefix marks a derived text: fill() spells the amount itself and passes the finished
    // words.
    from(d.memo({}, {0, 104, w, 5}, text), "Extenso", {}, {QStringLiteral("words:adiantamentos.Valor")});
    d.line({0, 112, w, 0});
    // The source names the head office's column, but what prints is the text fill() receives from
    // the window, including edits not yet stored.
    from(d.memo({}, {0, 114, w, 10}, text), "TextoRecibo", {}, {QStringLiteral("titular.TextoRecibo")});
    from(d.label({}, {0, 130, 120, 5}, text), "CidadeAssinatura", QStringLiteral("%1   ___/___/____"), {city});
    d.line({50, 148, 100, 0});
    d.label(QStringLiteral("EMPREGADO"), {50, 149, 100, 3.5}, {QStringLiteral("Arial"), 7}, Report::Align::Center);
    from(d.label({}, {50, 152.5, 100, 3.5}, {QStringLiteral("Arial"), 7}, Report::Align::Center), "NomeEmpregado", {}, {name});
    d.label(QStringLiteral("VISTOS:"), {0, 160, 20, 5}, text);
    const char *const signatures[] = {"RESPONSÁVEL - RH", "FINANCEIRO", "DIRETORIA"};
    // Three lines of 60 with a gap of 6 start at 0, 66 and 132, and the last ends at 192. The
    // captions go through fromUtf8 because one of them has an accented letter.
    for (int i = 0; i < 3; ++i) {
        d.line({i * 66.0, 178, 60, 0});
        d.label(QString::fromUtf8(signatures[i]), {i * 66.0, 179, 60, 4}, {QStringLiteral("Arial"), 7}, Report::Align::Center);
    }
    return b.layout();
}

void fill(Report::Run &run, const Receipt &r, const QString &receiptText)
{
    // The keys are case-sensitive and must be in lower case, as namesOf() makes them. A column
    // that is not in the row does not fail: it gives an invalid value, which prints as empty text
    // or as 0.
    auto c = [&](const char *k) { return r.company.value(QLatin1String(k)); };
    auto e = [&](const char *k) { return r.employee.value(QLatin1String(k)); };
    auto a = [&](const char *k) { return r.advance.value(QLatin1String(k)); };
    QImage logo;
    // An empty or unreadable logo fails to load, and the receipt prints without a picture.
    if (logo.loadFromData(c("logo").toByteArray()))
        run.setPicture(QStringLiteral("Logo"), logo);
    run.fill(QStringLiteral("NomeEmpresa"), {c("nomeempresa").toString()});
    run.fill(QStringLiteral("EnderecoEmpresa"), {c("enderecoempresa").toString()});
    run.fill(QStringLiteral("CidadeEmpresa"), {c("cidadeempresa").toString()});
    run.fill(QStringLiteral("CNPJ"), {c("cnpjempresa").toString()});
    // The day of printing, not the day of the advance, which goes into Data below.
    run.fill(QStringLiteral("CidadeData"), {c("cidadeempresa").toString(), Format::date(Clock::today(), ReceiptDateFormat)});
    run.fill(QStringLiteral("Linha1"), {e("funcionario").toString(), e("numero").toString()});
    run.fill(QStringLiteral("Linha2"), {Formats::date(e("dtnascimento").toDate()), e("cic").toString(), e("identidade").toString()});
    run.fill(QStringLiteral("Linha3"), {e("cargo").toString()});
    run.fill(QStringLiteral("Linha4"), {e("lotacao").toString(), e("telefone").toString()});
    run.fill(QStringLiteral("Data"), {Formats::date(a("data").toDate())});
    run.fill(QStringLiteral("Hora"), {Format::time(a("hora").toTime(), Formats::ClockTime)});
    run.fill(QStringLiteral("Salario"), {Formats::currency(a("salario").toDouble())});
    run.fill(QStringLiteral("Descricao"), {a("descricao").toString()});
    run.fill(QStringLiteral("Valor"), {Formats::currency(a("valor").toDouble())});
    run.fill(QStringLiteral("Percentual"), {Format::number(a("percentual").toDouble(), Formats::Percent)});
    // A negative advance has no words: the component spells positive amounts only.
    run.fill(QStringLiteral("Extenso"), {TValorExtenso::spell(a("valor").toDouble(), QStringLiteral("REAL"), QStringLiteral("REAIS")).toUpper()});
    run.fill(QStringLiteral("TextoRecibo"), {receiptText});
    run.fill(QStringLiteral("CidadeAssinatura"), {c("cidadeempresa").toString()});
    run.fill(QStringLiteral("NomeEmpregado"), {e("funcionario").toString()});
}

} // namespace AdvanceReceipts

// Opening the window (`TForm100.FormShow`).
TForm100::TForm100(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Adiantamentos no período"));
    DateEdit1 = new DateEdit(this);
    DateEdit2 = new DateEdit(this);
    ComboBox3 = new QComboBox(this);
    // AllEntry::allCompanies() judges this entry by its text, so a new wording must still be one
    // it recognises.
    ComboBox3->addItem(QStringLiteral("Todas as empresas"));
    ComboBox3->addItems(columnValues(QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa")));
    ComboBox3->setMinimumWidth(280);
    auto *group = new QGroupBox(QStringLiteral("Empregado"), this);
    auto *gl = new QHBoxLayout(group);
    todos = new QRadioButton(QStringLiteral("Todos"), group);
    selecionado = new QRadioButton(QStringLiteral("Selecionado"), group);
    todos->setChecked(true);
    SpeedButton3 = new QPushButton(QStringLiteral("..."), group);
    SpeedButton3->setFixedWidth(30);
    // Push buttons in a QDialog are auto-default, so Enter in a field could click one. Turning
    // this off here and for the buttons below leaves the key to EnterNavigation.
    SpeedButton3->setAutoDefault(false);
    Label4 = new ValueLabel(220, group);
    Label4->setStyleSheet(QStringLiteral("QLabel { background: yellow; font-weight: bold; }"));
    gl->addWidget(todos);
    gl->addWidget(selecionado);
    gl->addWidget(SpeedButton3);
    gl->addWidget(Label4, 1);
    // The list opens on all companies, so the group starts disabled until empresaEscolhida()
    // enables it. The button and label are disabled on their own as well: Qt then keeps them off
    // when the group is enabled, until "Selecionado" is checked.
    group->setEnabled(false);
    SpeedButton3->setEnabled(false);
    Label4->setEnabled(false);
    DBMemo8 = new QPlainTextEdit(this);
    QVariant text;
    (void)Statement::scalar(QStringLiteral("SELECT TextoRecibo FROM titular ORDER BY IdTitular LIMIT 1"), {}, &text);
    // Kept beside the memo: done() compares the two to see whether the text was edited, and passes
    // this one on as the value it expects to find stored.
    m_storedText = text.toString();
    DBMemo8->setPlainText(m_storedText);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Período"), this), 0, 0);
    form->addWidget(DateEdit1, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("a"), this), 0, 2, Qt::AlignCenter);
    form->addWidget(DateEdit2, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("Empresa"), this), 1, 0);
    form->addWidget(ComboBox3, 1, 1, 1, 3);
    form->addWidget(group, 2, 0, 1, 4);
    form->addWidget(new QLabel(QStringLiteral("Texto para o recibo"), this), 3, 0, 1, 4);
    form->addWidget(DBMemo8, 4, 0, 1, 4);

    sBitBtn30 = new QPushButton(QStringLiteral("Imprimir"), this);
    sButton3 = new QPushButton(QStringLiteral("Gera PDF"), this);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    // Asked once, when the window opens; the button keeps that state while it is shown.
    sButton3->setEnabled(ReportOutput::pdfAvailable());
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {sBitBtn30, sButton3, fecha}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The company list (`TForm100.ComboBox3Click`); "Selecionado"/"Todos" (`TForm100.RadioGroup3Click`).
    connect(ComboBox3, &QComboBox::currentTextChanged, this, &TForm100::empresaEscolhida);
    connect(selecionado, &QRadioButton::toggled, this, [this](bool on) {
        SpeedButton3->setEnabled(on);
        Label4->setEnabled(on);
    });
    // The employee search (`TForm100.SpeedButton3Click`); "Imprimir" (`TForm100.sBitBtn30Click`) and
    // "Gera PDF" (`TForm100.sButton3Click`).
    connect(SpeedButton3, &QPushButton::clicked, this, &TForm100::pesquisa);
    connect(sBitBtn30, &QPushButton::clicked, this, [this] { GeraRecibos(OutputKind::Screen); });
    connect(sButton3, &QPushButton::clicked, this, [this] { GeraRecibos(OutputKind::Pdf); });
    // accept() goes through done(), as Escape and the title bar's close button do by way of
    // reject(), so the receipt text is dealt with on each of these ways out.
    connect(fecha, &QPushButton::clicked, this, &QDialog::accept);
    EnterNavigation::install(this);
    DateEdit1->setFocus();
}

void TForm100::empresaEscolhida()
{
    const bool one = !AllEntry::allCompanies(ComboBox3->currentText());
    SpeedButton3->parentWidget()->setEnabled(one);
    if (!one)
        todos->setChecked(true);
}

void TForm100::pesquisa()
{
    // The picker and this window talk through the working context: the company is set before the
    // picker opens, and the chosen number is read from MatriculaAtual afterwards. If nothing is
    // chosen the label stays as it was, but EmpresaAtual keeps the company set here.
    context().EmpresaAtual = ComboBox3->currentText();
    if (!TForm53::escolhe(this))
        return;
    // The name is looked up by number and company together and serves only the label; filter()
    // takes the number from the context.
    QVariant nome;
    (void)Statement::scalar(QStringLiteral("SELECT funcionario FROM registro WHERE numero = :vnumero AND Empresa = :vempresa"),
                            {{QStringLiteral("vnumero"), context().MatriculaAtual},
                             {QStringLiteral("vempresa"), ComboBox3->currentText()}},
                            &nome);
    Label4->setText(nome.isValid() ? nome.toString() : QStringLiteral("Empregado não encontrado"));
}

AdvanceReceipts::Filter TForm100::filter() const
{
    // numero starts empty, which collect() reads as every employee of the company.
    AdvanceReceipts::Filter f;
    f.de = DateEdit1->date();
    f.ate = DateEdit2->date();
    f.empresa = ComboBox3->currentText();
    // "Selecionado" prints the number the working context holds, picked here or before.
    if (selecionado->isChecked() && !AllEntry::allCompanies(f.empresa))
        f.numero = context().MatriculaAtual;
    return f;
}

// `TForm100.GeraRecibos`: one receipt printed per advance (`TForm100.ImprimeRecibo`).
int TForm100::GeraRecibos(OutputKind kind)
{
    // Without a period nothing is collected and the count is 0.
    if (!periodGiven(DateEdit1, DateEdit2, this))
        return 0;
    QVector<AdvanceReceipts::Receipt> receipts;
    if (const DbError e = AdvanceReceipts::collect(filter(), &receipts); !e.ok()) {
        Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: %1").arg(e.message.isEmpty() ? e.databaseText : e.message),
                         this);
        return 0;
    }
    // The layout is the same for every receipt, so it is built once, before the loop.
    const Report::Layout layout = AdvanceReceipts::layout();
    int printed = 0;
    for (const AdvanceReceipts::Receipt &r : receipts) {
        // A fresh run for each receipt, so nothing carries over: a company without a logo does not
        // get the picture of the company before it.
        Report::Run run(layout);
        AdvanceReceipts::fill(run, r, DBMemo8->toPlainText());
        // The first receipt that does not go out ends the series, and the count holds only those
        // before it: a stop at the third of five returns 2.
        if (!ReportOutput::print(run, kind, this))
            break;
        ++printed;
    }
    return printed;
}

// Closing the window (`TForm100.FormClose`).
void TForm100::done(int result)
{
    // The receipt text belongs to the head office: what was typed is kept there.
    if (DBMemo8->toPlainText() != m_storedText) {
        const QString column = QStringLiteral("TextoRecibo");
        QVariantMap stored;
        // The write gets the new text, the text expected to be stored, and a place for what is
        // really there. Say the window opened with A, another clerk stored B and C was typed here:
        // the first closing warns and m_storedText becomes B, and the second offers C against B.
        // Had B itself been typed by then, the texts would match and nothing would be written.
        const DbError e = HeadOfficeRow::write({{column, DBMemo8->toPlainText()}}, {{column, m_storedText}}, &stored);
        // Once told, the clerk's text goes over the other clerk's at the next closing.
        if (e.kind == DbError::Kind::Changed)
            m_storedText = stored.value(column).toString();
        // Returning before QDialog::done() keeps the window open with the typed text still in it,
        // both after another clerk's change and after any other failure.
        if (!e.ok()) {
            Dialogs::warning(QStringLiteral("O texto do recibo não foi gravado:\n%1").arg(e.message.isEmpty() ? e.databaseText : e.message), this);
            return;
        }
    }
    // Reached only when the text was not edited or its write succeeded.
    QDialog::done(result);
}
