/*
 * Builds, at the first call of catalogue(), the list of reports to print with values as long as
 * they get. An entry holds functions, not finished pages: a page is laid out only when a caller
 * runs the entry's layout or document function. Listings come first and go through addListing,
 * which reads each window's configuration; other layouts take a name, a function and a number of
 * rows; documents get long sample data from small local functions that fill their texts with
 * longText. The two lists of exceptions at the end go by the entry names given here, so a renamed
 * entry must be renamed there too. The employee listings also write their mode to the shared
 * working context each time their function runs.
 */
#include "tests/report/printed_pages_catalogue.h"

#include "attendance/advances/advance_receipts.h"
#include "attendance/advances/advances_listing.h"
#include "attendance/banks/bank_sheet.h"
#include "attendance/payroll/accounting_report.h"
#include "attendance/payroll/payroll_receipt.h"
#include "attendance/reports/attendance_report.h"
#include "attendance/reports/attendance_sheet.h"
#include "attendance/reports/attendance_summary.h"
#include "core/context/working_context.h"
#include "core/listing/listing_layout_builder.h"
#include "employees/financial/financial_documents.h"
#include "employees/record/documents/aso_documents.h"
#include "employees/record/documents/family_documents.h"
#include "employees/record/documents/loan_reports.h"
#include "employees/record/documents/occurrence_record.h"
#include "events/authorisations/authorisation_window.h"
#include "events/benefits/benefit_listing.h"
#include "events/items/responsibility_term.h"
#include "events/items/stock_report.h"
#include "events/leaves/leave_listing.h"
#include "events/meals/meal_listing.h"
#include "events/movements/movement_forms.h"
#include "events/occurrences/warning_letter.h"
#include "events/openings/openings_window.h"
#include "events/protocols/protocol_documents.h"
#include "events/raises/functions_listing.h"
#include "events/union/contributions_listing.h"
#include "events/vacations/vacation_receipt.h"
#include "reports/contracts/contract_report.h"
#include "reports/employee_documents/employee_reports.h"
#include "reports/employee_documents/forms.h"
#include "reports/employee_documents/record_card.h"
#include "reports/listings/listing_windows.h"
#include "reports/sheets/rest_interval_sheet.h"
#include "reports/user_report/user_layouts.h"
#include "reports/vouchers/voucher_reports.h"
#include "reports/work_card_labels/work_card_labels.h"

#include "platform/report/engine/data_source.h"

namespace PrintedPages {

// Repeats a phrase of 49 characters until it reaches `n`, then cuts it to exactly `n`. For 50 that
// is the whole phrase and the "Ç" that begins the next one. The same `n` gives the same text, and
// zero gives an empty one.
QString longText(int n)
{
    static const QString words = QStringLiteral("ÇÃÉÍ JOSÉ DA CONCEIÇÃO ÂNGELO BRÁS MÔNICA ÚRSULA ");
    QString s;
    while (s.size() < n)
        s += words;
    // The loop adds whole phrases, so the text can be up to 48 characters too long here: for 60 it
    // has grown to 98.
    s.truncate(n);
    // A cut that falls on a space would leave a text that looks one character shorter on paper.
    // For 10 the cut gives "ÇÃÉÍ JOSÉ " and the last character becomes "X", so all ten are
    // printed.
    if (s.endsWith(QLatin1Char(' ')))
        s[s.size() - 1] = QLatin1Char('X');
    return s;
}

namespace {

// A listing window's report, or each of the reports it prints by kind.
void addListing(QVector<Entry> &out, const QString &name, const std::function<ListingConfig()> &config,
                const QVariantMap &values = {})
{
    // The configuration is read once here, only to learn whether it has kinds and what their
    // titles are. The entries call config() again when they are laid out, so they keep nothing of
    // `c`, which ends with this function.
    const ListingConfig c = config();
    // A listing that brings its own layout function is printed with it; any other gets the common
    // layout made from its configuration. It captures nothing, so the entries can hold a copy of
    // it.
    const auto layoutOf = [](const ListingConfig &k) { return k.ownLayout ? k.ownLayout() : Listing::layoutOf(k); };
    if (c.kinds.empty()) {
        // The 60 repeats the default number of rows; it has to be written out because the values
        // come after it in Entry.
        out.push_back(Entry{name, [config, layoutOf] { return layoutOf(config()); }, 60, values});
        return;
    }
    // One entry for each kind. The index in the name keeps two kinds with the same title apart,
    // and the index is also what the entry captures: the kind is taken from a fresh configuration,
    // which lives until layoutOf has returned its layout.
    for (int i = 0; i < int(c.kinds.size()); ++i) {
        out.push_back(Entry{QStringLiteral("%1 %2 (%3)").arg(name).arg(i).arg(c.kinds[i].title),
                            [config, layoutOf, i] { return layoutOf(config().kinds[i]); }});
    }
}

// The ten lines of a work-card label.
const QStringList LabelLines = [] {
    // Gives "Linha1" to "Linha10", the names under which smallerThanLegibleByPaper() lists the
    // elements of the label. They must match the element names in the label's layout, or the
    // exception would cover none of them.
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << QStringLiteral("Linha%1").arg(i);
    return lines;
}();

// Collects the entries in a fixed order: listings, single layouts, documents, and a few layouts
// more. The local functions below append to `out` by reference and are used only while this runs;
// what goes into an entry is captured by value, because the entry outlives this call.
QVector<Entry> build()
{
    QVector<Entry> out;
    // The mode is set inside the configuration function and not once before the loop. addListing
    // calls that function now and the entry calls it again at layout time, so each entry puts its
    // own mode back and the four can be laid out in any order.
    for (int mode = 0; mode < 4; ++mode)
        addListing(out, QStringLiteral("employees mode %1").arg(mode), [mode] {
            context().ModoListagem = mode;
            return Listings::employeesByCompany();
        });
    addListing(out, QStringLiteral("vacations"), Listings::vacations);
    addListing(out, QStringLiteral("due dates"), Listings::dueDates);
    addListing(out, QStringLiteral("admitted dismissed"), Listings::admittedDismissed);
    addListing(out, QStringLiteral("aso"), Listings::asoDueDates);
    addListing(out, QStringLiteral("courses"), Listings::courses);
    addListing(out, QStringLiteral("alimonies"), Listings::alimonies);
    addListing(out, QStringLiteral("work hours"), Listings::workHours);
    addListing(out, QStringLiteral("occurrences"), Listings::occurrences);
    addListing(out, QStringLiteral("time card labels"), Listings::timeCardLabels);
    addListing(out, QStringLiteral("advances"), Advances::listingConfig);
    addListing(out, QStringLiteral("contributions"), UnionWindows::relacaoContribuicoes);
    addListing(out, QStringLiteral("meals"), Meals::mealListing);
    addListing(out, QStringLiteral("benefits"), Benefits::benefitListing);
    addListing(out, QStringLiteral("leaves"), Leaves::leaveListing);
    addListing(out, QStringLiteral("functions"), TForm95::relacaoSimples);
    addListing(out, QStringLiteral("functions raises"), TForm95::relacaoDissidios);

    // Adds an entry made from a layout function. Without a number it prints 60 rows, the same
    // default as Entry has; the layouts below that need fewer pass their own number.
    const auto layout = [&out](const QString &name, std::function<Report::Layout()> f, int rows = 60, QVariantMap values = {}) {
        out.push_back(Entry{name, std::move(f), rows, std::move(values)});
    };
    layout(QStringLiteral("advance receipts"), AdvanceReceipts::layout);
    // This layout takes texts as arguments, so their long values are given here and not through
    // the entry's column values. They are made anew each time the layout is asked for.
    layout(QStringLiteral("bank sheet"), [] { return BankSheet::layout(longText(60), longText(30)); });
    layout(QStringLiteral("accounting simple"), [] {
        return Accounting::simpleLayout(Accounting::Selection{}, Accounting::Header{longText(50), longText(100)});
    });
    layout(QStringLiteral("accounting full"), [] {
        // One array of thirteen long names serves for both lists of names that the full layout
        // takes, so every heading is 20 characters long.
        std::array<QString, 13> names;
        names.fill(longText(20));
        return Accounting::fullLayout(Accounting::Selection{}, Accounting::Header{longText(50), longText(100)}, names, names);
    });
    layout(QStringLiteral("attendance report"), [] { return AttendanceReport::layout(false); });
    layout(QStringLiteral("attendance report hour bank"), [] { return AttendanceReport::layout(true); });
    // Prints 31 rows in place of the usual 60.
    out.push_back(Entry{QStringLiteral("attendance sheet"), AttendanceSheet::layout, 31});
    Entry relato{QStringLiteral("attendance relato"), AttendanceSummary::relato};
    // Assigned by name after the entry is made, because rows, values and prepare stand before
    // hours in Entry and would otherwise have to be written out. These eight columns are then
    // filled as figures and not with words.
    relato.hours = {QStringLiteral("sAtrasos"), QStringLiteral("sTempo"), QStringLiteral("sAdicionalN"), QStringLiteral("sSaldoAntes"),
                    QStringLiteral("sCreditos"), QStringLiteral("sDebitos"), QStringLiteral("sQuitadas"), QStringLiteral("sSaldoAtual")};
    out.push_back(relato);
    layout(QStringLiteral("attendance headcount"), AttendanceSummary::sintese);
    layout(QStringLiteral("loan term"), LoanReports::termoLayout);
    layout(QStringLiteral("loan comodato"), LoanReports::comodatoLayout);
    layout(QStringLiteral("movement function"), MovementForms::mudancaFuncao);
    layout(QStringLiteral("movement transfer"), MovementForms::transferencia);
    layout(QStringLiteral("movement dismissal"), MovementForms::dispensa);
    layout(QStringLiteral("vacation receipt"), VacationReceipt::layout);
    layout(QStringLiteral("ctps receipt"), EmployeeDocuments::reciboCTPS);
    layout(QStringLiteral("registration card"), EmployeeDocuments::fichaCadastro);
    layout(QStringLiteral("dct"), EmployeeDocuments::dct);
    layout(QStringLiteral("record card"), EmployeeDocuments::standardCard);
    layout(QStringLiteral("record card front"), [] { return EmployeeDocuments::front(false); });
    layout(QStringLiteral("record card front landscape"), [] { return EmployeeDocuments::front(true); });
    layout(QStringLiteral("record card back"), EmployeeDocuments::backLayout);
    layout(QStringLiteral("transport voucher form"), EmployeeDocuments::valeTransporte);
    layout(QStringLiteral("no voucher statement"), EmployeeDocuments::declaraNaoVale);
    layout(QStringLiteral("union card"), EmployeeDocuments::fichaSindicato);
    layout(QStringLiteral("documents receipt"), EmployeeDocuments::comprovante);
    for (int sector = 0; sector < 3; ++sector)
        layout(QStringLiteral("memo %1").arg(sector), [sector] { return EmployeeDocuments::memo(sector); });
    layout(QStringLiteral("admission card"), EmployeeDocuments::fichaAdmissao);
    layout(QStringLiteral("work card labels"), WorkCardLabels::layout, 8);
    layout(QStringLiteral("voucher employees"), Vouchers::employeeListingLayout);
    layout(QStringLiteral("voucher carriers"), Vouchers::carrierListingLayout);
    layout(QStringLiteral("voucher receipt"), Vouchers::receiptLayout);
    layout(QStringLiteral("user report"), UserReport::relato);
    layout(QStringLiteral("contract"), Contracts::contractLayout);
    layout(QStringLiteral("rest interval sheet"), TForm93::layout);
    layout(QStringLiteral("exit authorisation"), TForm91::formulario);
    layout(QStringLiteral("job opening"), TForm81::formulario);
    // The six texts go in by position, so their lengths must follow the order of the fields that
    // the record's data type declares.
    layout(QStringLiteral("occurrence record"), [] {
        return OccurrenceRecord::layout({longText(8), longText(60), longText(10), longText(4), longText(7), longText(50)});
    });

    // Adds an entry whose pages are made by its own code. Its layout function stays empty, which
    // is how such an entry differs from one added by `layout` above.
    const auto document = [&out](const QString &name, std::function<bool(Report::Document &, QString *)> f) {
        Entry e{name};
        e.document = std::move(f);
        out.push_back(e);
    };
    // Makes one employee with long values in every field named here. It is called inside the
    // document functions below, so each document starts from its own fresh data, and it is
    // captured by value there because this local name ends with build().
    const auto family = [] {
        FamilyDocuments::Employee e;
        // Fills all the text fields with 14 characters first, except ObsFilho, which gets 300. The
        // comparison goes through QByteArray so that it compares the letters; two plain `const
        // char *` would compare addresses.
        for (const char *f : {"Empresa", "funcionario", "CartTrabalho", "SerieTrabalho", "cic", "Identidade", "telefone",
                              "endereco", "bairro", "cidade", "cep", "Estado", "ObsFilho"})
            e.row.insert(QLatin1String(f), longText(f == QByteArray("ObsFilho") ? 300 : 14));
        // Inserting under a key that is already there replaces its value, so the company and the
        // name go from 14 characters to 50 and 60. These two lines must stay after the loop, which
        // would otherwise shorten them again.
        e.row.insert(QStringLiteral("Empresa"), longText(50));
        e.row.insert(QStringLiteral("funcionario"), longText(60));
        for (const char *f : {"admissao", "DtDesligamento", "emissaocarteira"})
            e.row.insert(QLatin1String(f), QDate(2026, 12, 28));
        for (const char *f : {"CNPJEmpresa", "EnderecoEmpresa", "BairroEmpresa", "CidadeEmpresa", "EstadoEmpresa", "Telefone", "CEP"})
            e.company.insert(QLatin1String(f), longText(18));
        // Eight children, with one booklet for each under the same name, so that both tables have
        // several rows of full width.
        for (int i = 0; i < 8; ++i) {
            QVariantMap child{{QStringLiteral("Filho"), longText(50)}, {QStringLiteral("DtNascimento"), QDate(2026, 12, 28)},
                              {QStringLiteral("LocalNasc"), longText(30)}, {QStringLiteral("Cartorio"), longText(30)},
                              {QStringLiteral("N_Livro"), longText(6)}, {QStringLiteral("N_Registro"), longText(8)},
                              {QStringLiteral("N_Folha"), longText(5)}, {QStringLiteral("DtEntrega"), QDate(2026, 12, 28)},
                              {QStringLiteral("DtBaixa"), QDate(2026, 12, 28)}};
            e.children << child;
            e.booklets << QVariantMap{{QStringLiteral("Filho"), longText(50)},
                                      {QStringLiteral("DtApresentacao"), QDate(2026, 12, 28)},
                                      {QStringLiteral("Observacao"), longText(100)}};
        }
        return e;
    };
    document(QStringLiteral("family allowance record"), [family](Report::Document &doc, QString *error) { return FamilyDocuments::RepSalFamilia(family(), doc, error); });
    document(QStringLiteral("family responsibility"), [family](Report::Document &doc, QString *error) { return FamilyDocuments::RepTermoResp(family(), doc, error); });

    // The employee and company data that head the financial documents. The loops go over pointers
    // to the fields of `h`, so a field added to a list is filled with that list's length without a
    // line of its own.
    const auto heading = [] {
        FinancialDocuments::Heading h;
        EmployeeData &e = h.employee;
        for (QString *t : {&e.numero, &e.cic, &e.identidade, &e.pis, &e.numcasa, &e.cep, &e.estado, &e.cartTrabalho,
                           &e.serieTrabalho, &e.ufCtps, &e.telefone})
            *t = longText(10);
        for (QString *t : {&e.empresa, &e.cargo, &e.lotacao, &e.mae, &e.endereco, &e.complemento, &e.bairro, &e.cidade})
            *t = longText(50);
        e.funcionario = longText(60);
        // A day and a month of two digits each make the date as long as it can be, even in a
        // format that drops leading zeros.
        e.dtnascimento = e.admissao = e.avisoDe = e.avisoAte = e.dtDesligamento = QDate(2026, 12, 28);
        e.salario = 999999.99;
        h.company.found = true;
        h.company.nome = h.company.endereco = h.company.cidade = longText(50);
        h.company.cnpj = longText(18);
        return h;
    };
    const auto termination = [] {
        FinancialDocuments::TerminationData t;
        for (QString *s : {&t.tipo, &t.causa, &t.categoria, &t.sindicato, &t.codsindical, &t.cnpjsind, &t.codafasta})
            *s = longText(20);
        t.dtafasta = QDate(2026, 12, 28);
        // Nine credits and nine debits. Each description comes to 65 characters: 24 up to and
        // including the opening bracket, 40 of long text and the closing bracket. The counter
        // stays at one digit, 0 to 8, so all the lines are equally long.
        for (int i = 0; i < 9; ++i) {
            t.lists.credits << Termination::Entry{QStringLiteral("115.%1 Outros Proventos (%2)").arg(i).arg(longText(40)), 99999.99};
            t.lists.debits << Termination::Entry{QStringLiteral("115.%1 Outros Descontos (%2)").arg(i).arg(longText(40)), 99999.99};
        }
        return t;
    };
    document(QStringLiteral("termination form"), [heading, termination](Report::Document &doc, QString *error) {
        return FinancialDocuments::terminationForm(heading(), termination(), &doc, error);
    });
    document(QStringLiteral("termination homologation"), [heading, termination](Report::Document &doc, QString *error) {
        return FinancialDocuments::homologation(heading(), termination(), &doc, error);
    });
    document(QStringLiteral("termination quittance"), [heading, termination](Report::Document &doc, QString *error) {
        return FinancialDocuments::quittance(heading(), termination(), &doc, error);
    });
    document(QStringLiteral("notice paid"), [heading](Report::Document &doc, QString *error) {
        return FinancialDocuments::noticePaid(heading(), &doc, error);
    });
    document(QStringLiteral("notice worked"), [heading](Report::Document &doc, QString *error) {
        return FinancialDocuments::noticeWorked(heading(), &doc, error);
    });

    // One receipt serves both the payment and the advance document. The footer of 600 characters
    // and the amount in words of 200 make their texts run over several lines.
    const auto receipt = [] {
        FinancialDocuments::Receipt r;
        r.numero = 99999999;
        r.data = QDate(2026, 12, 28);
        r.hora = QTime(23, 59);
        r.valor = r.salario = 999999.99;
        r.percentual = 999.999;
        r.descricao = longText(120);
        r.extenso = longText(200);
        r.rodape = longText(600);
        return r;
    };
    document(QStringLiteral("account statement"), [heading](Report::Document &doc, QString *error) {
                 EntryStatement::Statement st;
                 // The minus sign counts: a negative balance is one character wider than the same
                 // amount without it. The sixty lines below carry the same negative amounts.
                 st.previous = st.current = Money::exact(-999999.99);
                 for (int i = 0; i < 60; ++i)
                     st.lines << EntryStatement::Line{QDate(2026, 12, 28), QStringLiteral("23:59"), longText(50), longText(1),
                                                      longText(120), longText(8), longText(50), -999999.99,
                                                      Money::exact(-999999.99)};
                 return FinancialDocuments::statement(heading(), st, QStringLiteral("01/12/2026"),
                                                      QStringLiteral("28/12/2026"), &doc, error);
             });
    document(QStringLiteral("payment receipt"), [heading, receipt](Report::Document &doc, QString *error) {
                 return FinancialDocuments::paymentReceipt(heading(), receipt(), &doc, error);
             });
    document(QStringLiteral("advance receipt"), [heading, receipt](Report::Document &doc, QString *error) {
                 return FinancialDocuments::advanceReceipt(heading(), receipt(), &doc, error);
             });

    // Fills a payroll row by the kind of each column, then prints it through the layout that takes
    // that row. It is entered as a document because the layout needs the data before it can be
    // made.
    document(QStringLiteral("pay receipt"), [](Report::Document &doc, QString *error) {
                 using Payroll::Col;
                 // The payroll sheet's text columns at their declared lengths; hours as the sheet types them.
                 const QHash<Col, int> lengths{{Col::Matricula, 8},     {Col::Empresa, 50},  {Col::Mes, 7},
                                               {Col::Nome, 60},         {Col::banco, 50},    {Col::agencia, 8},
                                               {Col::contacorrente, 12}, {Col::cnpjempresa, 18}};
                 Payroll::Row row;
                 // Goes through the columns by number, which relies on the values of Col running
                 // from 0 to ColumnCount - 1 without gaps.
                 for (int c = 0; c < Payroll::ColumnCount; ++c) {
                     const Col col = Col(c);
                     switch (Payroll::columnKind(col)) {
                     case Payroll::Kind::Money: row[col] = 99999.99; break;
                     case Payroll::Kind::Integer: row[col] = 99; break;
                     case Payroll::Kind::Date: row[col] = QDate(2026, 12, 28); break;
                     // Hours are kept as text and can pass 24, so this is three digits of hours
                     // and not a time of day.
                     case Payroll::Kind::Clock: row[col] = QStringLiteral("999:59"); break;
                     // A text column missing from `lengths` gets 6 characters. A new text column
                     // whose declared length is greater has to be added to the table above, or it
                     // is tried with a value that is too short.
                     case Payroll::Kind::Text: row[col] = longText(lengths.value(col, 6)); break;
                     }
                 }
                 // An agency and an account are digits: an agency of eight, an account as long as it goes.
                 row[Col::agencia] = QStringLiteral("12345678");
                 // Twelve digits, the length given for this column above. Both replacements must
                 // come after the loop, which has already put letters in these two cells.
                 row[Col::contacorrente] = QStringLiteral("123456789012");
                 Payroll::Totals totals;
                 totals.diasnomes = 31;
                 totals.DiasTrabalho = 31;
                 totals.SalarioProporcional = 99999.99;
                 totals.VHextra60 = totals.VHextra100 = totals.AdicionalN = totals.DescontoFA = 99999.99;
                 totals.Descontos = totals.Acrescimo = totals.Liquido = totals.receberfora = 999999.99;
                 Payroll::Settings settings;
                 settings.paymentNames.fill(longText(20));
                 settings.discountNames.fill(longText(20));
                 QVector<PayrollReceipt::OtherDiscount> others;
                 for (int i = 0; i < 4; ++i)
                     others.append({longText(20), 99999.99});
                 // The same four discounts are used twice: the layout is made from them, and below
                 // they become the rows of the source called "outros". The source has to be set
                 // before build(), which reads it.
                 Report::Run run(PayrollReceipt::layout(row, totals, settings, others));
                 auto source = std::make_shared<Report::TableSource>(QStringList{QStringLiteral("rubrica"), QStringLiteral("valor")});
                 for (const auto &o : others)
                     source->addRow({o.rubrica, o.valor});
                 run.setSource(QStringLiteral("outros"), source);
                 return run.build(doc, error);
             });

    // The age agrees with the dates: born on 28/12/1926, the employee is exactly 100 on the
    // referral's date, 28/12/2026, so the age prints with three digits.
    const auto asoEmployee = [] {
        return QVariantMap{{QStringLiteral("funcionario"), longText(60)}, {QStringLiteral("numero"), longText(8)},
                           {QStringLiteral("Empresa"), longText(50)},     {QStringLiteral("dtnascimento"), QDate(1926, 12, 28)},
                           {QStringLiteral("Idade"), 100},                {QStringLiteral("cic"), QStringLiteral("999.999.999-99")},
                           {QStringLiteral("Identidade"), longText(15)},  {QStringLiteral("cargo"), longText(50)},
                           {QStringLiteral("lotacao"), longText(50)},     {QStringLiteral("Telefone"), longText(25)}};
    };
    const auto asoCompany = [] {
        return QVariantMap{{QStringLiteral("NomeEmpresa"), longText(50)}, {QStringLiteral("EnderecoEmpresa"), longText(50)},
                           {QStringLiteral("CidadeEmpresa"), longText(30)}, {QStringLiteral("CNPJEmpresa"), longText(18)}};
    };
    document(QStringLiteral("exam referral"), [asoEmployee, asoCompany](Report::Document &doc, QString *error) {
                 AsoDocuments::Referral r;
                 r.employee = asoEmployee();
                 r.company = asoCompany();
                 r.clinic = {{QStringLiteral("Nome"), longText(50)},   {QStringLiteral("Endereco"), longText(50)},
                             {QStringLiteral("Bairro"), longText(30)}, {QStringLiteral("Cidade"), longText(30)},
                             {QStringLiteral("Telefone"), longText(18)}, {QStringLiteral("Horario"), longText(50)}};
                 // One mark for each modality that the document itself knows, so the list stays as
                 // long as modalities() when one is added there.
                 for (int i = 0; i < AsoDocuments::modalities().size(); ++i)
                     r.modalities << true;
                 // Twenty exams with lengths from 50 down to 31. As no two lengths are equal, no
                 // two names are equal either.
                 for (int i = 0; i < 20; ++i) {
                     r.exams << longText(50 - i);
                     r.checkList << qMakePair(longText(50 - i), true);
                 }
                 r.date = QDate(2026, 12, 28);
                 return AsoDocuments::guiaAso(r, doc, error);
             });
    // The image is a null QImage, so the certificate is laid out here without a picture.
    document(QStringLiteral("health certificate"), [asoEmployee, asoCompany](Report::Document &doc, QString *error) {
                 return AsoDocuments::aso(asoEmployee(), asoCompany(), QImage(), doc, error);
             });

    // Prints a single row.
    layout(QStringLiteral("warning letter"), WarningLetter::layout, 1);
    layout(QStringLiteral("items delivery term"), ResponsibilityTerm::layout);
    for (const bool bought : {false, true})
        layout(QStringLiteral("stock items %1").arg(bought), [bought] { return StockReport::layout(bought); });
    // The kind is captured by value, since the loop variable is gone when the layout is asked for;
    // its number in the name keeps the two entries apart.
    for (const auto kind : {ProtocolDocuments::Kind::Simple, ProtocolDocuments::Kind::Employees})
        layout(QStringLiteral("protocol %1").arg(int(kind)), [kind] { return ProtocolDocuments::protocolLayout(kind); });
    layout(QStringLiteral("protocol delivery receipt"), ProtocolDocuments::receiptLayout);
    layout(QStringLiteral("user report blank"), UserReport::relatoV);
    // Marks the entry added just above. It must stay directly after that call, since last() is
    // whichever entry was added latest.
    out.last().blank = true;
    return out;
}

} // namespace

// The list is empty, so no report is expected to fail its check at present. A name put here must
// be written exactly as in build().
const QStringList &pending()
{
    static const QStringList names;
    return names;
}

// The outer key is an entry name from build() and the list holds element names of that report. If
// the entry were renamed only there, the key would no longer be found and the small print of the
// labels would count as a fault.
const QHash<QString, QStringList> &smallerThanLegibleByPaper()
{
    // Ten lines of 53 characters at 7 pt, each 63.5 mm wide and 4.3 mm under the one before, on a
    // 45.5 mm label: a line of capitals needs 5.5 pt to fit its width, and a second line of 6 pt
    // needs 4.9 mm.
    static const QHash<QString, QStringList> texts{{QStringLiteral("work card labels"), LabelLines}};
    return texts;
}

const QVector<Entry> &catalogue()
{
    // A local static is built at the first call and not at program start, which matters because
    // building runs the listings' configuration functions and these use the working context. Later
    // calls return the same list, so references to its entries stay valid for the whole run.
    static const QVector<Entry> all = build();
    return all;
}

} // namespace PrintedPages
