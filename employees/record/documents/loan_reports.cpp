/*
 * Turns the loans of one employee into two printed reports: a receipt with all the lent items and
 * a loan-for-use contract with only the items marked for it. Each build function pairs a layout
 * with a row query, fills the layout's elements by name and lets the run lay out the document. The
 * wording comes from the head office's row, with built-in text wherever a column is empty.
 * Layouts, SQL aliases and build functions are tied together only by strings, so a renamed element
 * or field has to change on both sides.
 */
#include "employees/record/documents/loan_reports.h"

#include "core/database/connection.h"
#include "core/helpers/text_merge.h"
#include "employees/record/employee_record.h"
#include "platform/base/clock.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"

#include <QSqlDatabase>
#include "platform/report/layout/catalogue.h"

namespace {
// The same two names are given to the builders in comodatoLayout and termoLayout; keep them equal
// when renaming a report.
const Report::Catalogued loanReportsPrinted{"Comodato", "TermoEmprestimo"};
} // namespace

namespace LoanReports {

namespace {

// Left without an ORDER BY so that each caller can append its own condition first. The LEFT JOIN
// keeps a loan whose code has no row in itens; it prints with an empty description and size. The
// upper-case aliases are the field names that the layouts ask for.
const QString RowsSql = QStringLiteral(
    "SELECT e.DATA, e.HORA, i.Descricao AS DESCRICAO, e.QUANTIDADE, i.Tamanho AS TAMANHO, e.ESTADO, "
    "e.Comodato AS COMODATO, e.OBSERVACAO FROM emprestado e LEFT JOIN itens i ON i.Codigo = e.Codigo "
    "WHERE e.MATRICULA = :n AND e.EMPRESA = :e");

// A null column comes back as an empty string, so the callers can pass the result straight into a
// text.
QString employeeValue(const EmployeeRecord &record, const char *field)
{
    return record.dataset().value(QLatin1String(field)).toString();
}

// The head office's texts (its first row).
QStringList headOffice()
{
    Statement q(QStringLiteral("SELECT Termo, TermoComodatoTopo, TermoComodato FROM titular ORDER BY id LIMIT 1"));
    // Always three entries, whatever happens: a failed query or an empty table gives three empty
    // strings, which the callers answer with the default texts. The order is fixed: 0 is the
    // receipt's statement, 1 the contract's opening, 2 its closing.
    if (!q.exec().ok() || !q.next())
        return {QString(), QString(), QString()};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

// Windows line ends are reduced to a plain newline first, otherwise each line would keep a
// trailing carriage return. Blank lines survive as empty entries: "a\r\n\r\nb" gives "a", "" and
// "b", so joining with a newline restores the paragraphs.
QStringList linesOf(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.split(QLatin1Char('\n'));
}

} // namespace

void FindReplaceR(const QString &placeholder, const QString &value, QStringList &lines)
{
    FindReplace(placeholder, value, lines);
}

QString defaultStatement()
{
    return QStringLiteral("Assumo total responsabilidade por extravio ou danos verificados após a retirada do item acima "
                          "citado. Neste caso, providenciarei o reparo ou a reposição do item no prazo máximo de (5) "
                          "cinco dias.");
}

// Uses only markers that contractTexts replaces in the opening. #COMARCA# and #DATA# are replaced
// in the closing alone and would be printed as written here.
QString defaultOpening()
{
    return QStringLiteral(
        "Pelo presente instrumento particular de comodato, de um lado a  #EMPRESA#, pessoa jurídica de direito "
        "privado,  devidamente inscrita no CNPJ nº #CNPJ#,  estabelecida na Rua #ENDERECO#, #BAIRRO#, na cidade de "
        "#CIDADE#, denominada COMODANTE, e, de outro lado, #EMPREGADO#, RG nº #RG# E e CPF nº #CPF#, residente e "
        "domiciliado(a) na cidade de #CIDADEEMPREGADO#,  doravante denominado(a) COMODATÁRIO(A).\n"
        "\n"
        "Nesta data, em face da assinatura do presente contrato, a COMODANTE entre os itens descritos abaixo ao "
        "COMODATÁRIO(A), que se compromete ainda à zelar pela conservação do(s) mesmo(s) e mantê-lo(s) em bom estado "
        "de uso:");
}

// The leading spaces are the paragraph indents, and the underscores are the lines to sign on. Of
// the markers, only #COMARCA# and #DATA# are looked up in this half.
QString defaultClosing()
{
    return QStringLiteral(
        "          Fica estipulado ao COMODATÁRIO(A) que da perda, extravio, roubo, mau uso e outros, o mesmo ficará "
        "compromissado a ressarcir a COMODANTE, os itens acima relacionados ou a quantia numerária referente ao item "
        "entregue.\n"
        "\n"
        "          O COMODATÁRIO(A) devolverá os itens à COMODANTE quando esta os solicitar ou quando deixar a "
        "empresa.\n"
        "\n"
        "          Os contratantes elegem o foro da Comarca de #COMARCA# para dirimir quaisquer questões decorrentes do "
        "presente contrato, renunciando a outro, por mais privilegiado que possa ser.\n"
        "\n"
        "          E por estarem assim justos e contratados, assinam o presente em duas vias de igual teor.\n"
        "\n"
        "         #DATA#\n"
        "\n"
        "Comodante:  ____________________________________________\n"
        "\n"
        "Comodatário(a):  _____________________________________________");
}

// Works on fresh copies of the templates, so the values of one employee cannot leak into the next
// print. The two halves fall back separately: a head office with its own opening but no closing
// gets that opening and the default closing. A template holding just spaces counts as given.
ContractTexts contractTexts(const QString &openingTemplate, const QString &closingTemplate, const ContractData &data)
{
    ContractTexts t{linesOf(openingTemplate.isEmpty() ? defaultOpening() : openingTemplate),
                    linesOf(closingTemplate.isEmpty() ? defaultClosing() : closingTemplate)};
    FindReplaceR(QStringLiteral("#EMPRESA#"), data.empresa, t.opening);
    // These six markers depend on the company's row and are left in the text when it was not
    // found. The company's name is replaced outside this block because it comes from the employee.
    if (data.companyFound) {
        FindReplaceR(QStringLiteral("#CNPJ#"), data.cnpj, t.opening);
        FindReplaceR(QStringLiteral("#ENDERECO#"), data.endereco, t.opening);
        FindReplaceR(QStringLiteral("#BAIRRO#"), data.bairro, t.opening);
        FindReplaceR(QStringLiteral("#CIDADE#"), data.cidade, t.opening);
        FindReplaceR(QStringLiteral("#COMARCA#"), data.cidade, t.closing);
        // The date line opens with the company's city, which is why it waits for the company's
        // row. With city "Santos" and 5 March 2024 it reads "Santos, 05/03/2024". In a QDate
        // format MM is the month; mm would not be.
        FindReplaceR(QStringLiteral("#DATA#"), data.cidade + QStringLiteral(", ") + data.today.toString(QStringLiteral("dd/MM/yyyy")),
                     t.closing);
    }
    FindReplaceR(QStringLiteral("#EMPREGADO#"), data.empregado, t.opening);
    FindReplaceR(QStringLiteral("#RG#"), data.rg, t.opening);
    FindReplaceR(QStringLiteral("#CPF#"), data.cpf, t.opening);
    // The earlier replacement of #CIDADE# cannot touch this marker, because the closing # is part
    // of the text searched for.
    FindReplaceR(QStringLiteral("#CIDADEEMPREGADO#"), data.cidadeEmpregado, t.opening);
    return t;
}

// Positions are x, y, width and height, relative to the band they are placed in. The bands span
// 190, which with a margin of 10 on both sides makes the 210 of an A4 page.
Report::Layout termoLayout()
{
    using Report::Font;
    Report::Builder b(QStringLiteral("TermoEmprestimo"), QStringLiteral("PROTOCOLO DE ENTREGA DE UNIFORMES, EPIS E ITENS DIVERSOS "));
    b.margins(10);
    const Font bold{QStringLiteral("Arial"), 9, true};
    auto head = b.title(44);
    head.label(QStringLiteral("PROTOCOLO DE ENTREGA DE UNIFORMES, EPIS E ITENS DIVERSOS "), {0, 0, 190, 6}, {QStringLiteral("Arial"), 11, true});
    head.filled(QStringLiteral("Empresa"), {}, {QStringLiteral("registro.Empresa")}, {0, 7, 190, 5}, bold);
    // The sources line up with %1 and %2, and buildTermo must hand over its values in that same
    // order: number first, then name.
    head.filled(QStringLiteral("Empregado"), QStringLiteral("EMPREGADO %1 %2"),
                {QStringLiteral("registro.numero"), QStringLiteral("registro.funcionario")}, {0, 13, 190, 5}, bold);
    head.filled(QStringLiteral("Documentos"), QStringLiteral("CPF nº %1   RG %2   CARGO %3"),
                {QStringLiteral("registro.cic"), QStringLiteral("registro.Identidade"), QStringLiteral("registro.cargo")},
                {0, 19, 190, 5});
    head.label(QStringLiteral("DECLARO, PARA OS DEVIDOS FINS, QUE NAS DATAS ASSINALADAS RECEBI DA EMPRESA OS SEGUINTES ITENS:"),
               {0, 27, 190, 5});
    const QStringList heads{"DATA", "HORA", "DESCRIÇÃO", "QTDADE", "TAMANHO", "EST", "COM", "OBSERVAÇÕES"};
    // Headings and cells share these two lists, so a column moves in one place. Each start plus
    // its width gives the next start: the description begins at 32, is 56 wide and ends at 88,
    // where the quantity begins. The last column ends at 142 + 48 = 190.
    const QList<double> x{0, 20, 32, 88, 104, 122, 132, 142};
    const QList<double> w{20, 12, 56, 16, 18, 10, 10, 48};
    for (int i = 0; i < heads.size(); ++i)
        head.label(heads[i], {x[i], 37, w[i], 5}, bold);
    auto row = b.detail(5);
    const QStringList fields{"DATA", "HORA", "DESCRICAO", "QUANTIDADE", "TAMANHO", "ESTADO", "COMODATO", "OBSERVACAO"};
    // Parallel to the fields by index, as x and w are; a new column needs an entry in all five
    // lists.
    const QStringList formats{"dd/mm/yyyy", "hh:mm", "", "#,0.##", "", "", "", ""};
    for (int i = 0; i < fields.size(); ++i) {
        Report::Element &cell = row.field(fields[i], {x[i], 0, w[i], 5}, formats[i]);
        // A long description or remark goes on in further lines of its row.
        if (fields[i] == QLatin1String("DESCRICAO") || fields[i] == QLatin1String("OBSERVACAO"))
            cell.wordWrap = cell.grow = true;
    }
    auto end = b.summary(60);
    // Created without text: buildTermo sets it through the name "Declaracao", with either the head
    // office's statement or the default.
    Report::Element &statement = end.memo(QString(), {0, 4, 190, 10}, {}, Report::Align::Justify);
    statement.name = QStringLiteral("Declaracao");
    statement.sources = {QStringLiteral("titular.Termo")};
    end.label(QStringLiteral("Declaro ter verificado, antes da retirada, que o item encontrava-se:"), {0, 18, 190, 5});
    end.label(QStringLiteral("(  ) Novo"), {4, 24, 180, 5});
    end.label(QStringLiteral("(  ) Em perfeitas condições de uso e bom estado de conservação"), {4, 29, 180, 5});
    end.label(QStringLiteral("(  ) Com os seguintes defeitos:"), {4, 34, 180, 5});
    end.label(QStringLiteral("Em, ____/____/_____"), {0, 42, 80, 5});
    // A long name takes a wider line to sign on.
    end.line({70, 52, 120, 0});
    end.filled(QStringLiteral("Assinatura"), {}, {QStringLiteral("registro.funcionario")}, {70, 53, 120, 5}, {}, Report::Align::Center);
    return b.layout();
}

// Here the margin is 12, so the full width is 186 instead of 190. The opening sits in the title
// band and the closing in the summary band, which puts the item rows between the two halves of the
// contract.
Report::Layout comodatoLayout()
{
    using Report::Font;
    Report::Builder b(QStringLiteral("Comodato"), QStringLiteral("CONTRATO DE COMODATO"));
    b.margins(12);
    auto head = b.title(26);
    head.filled(QStringLiteral("Empresa"), {}, {QStringLiteral("registro.Empresa")}, {0, 0, 186, 6}, {QStringLiteral("Arial"), 11, true});
    head.label(QStringLiteral("TERMO DE RESPONSABILIDADE POR EMPRÉSTIMO"), {0, 7, 186, 5}, {QStringLiteral("Arial"), 10, true},
               Report::Align::Center);
    head.label(QStringLiteral("CONTRATO DE COMODATO"), {0, 13, 186, 5}, {QStringLiteral("Arial"), 10, true}, Report::Align::Center);
    Report::Element &opening = head.memo(QString(), {0, 20, 186, 5}, {QStringLiteral("Arial"), 9}, Report::Align::Justify);
    opening.name = QStringLiteral("Abertura");
    opening.sources = {QStringLiteral("titular.TermoComodatoTopo")};
    auto row = b.detail(5);
    row.field(QStringLiteral("QUANTIDADE"), {0, 0, 20, 5}, QStringLiteral("#,0.##"), {}, Report::Align::Right);
    // A long description goes on in further lines of its row.
    Report::Element &descricao = row.field(QStringLiteral("DESCRICAO"), {24, 0, 160, 5});
    descricao.wordWrap = descricao.grow = true;
    auto end = b.summary(10);
    Report::Element &closing = end.memo(QString(), {0, 4, 186, 5}, {QStringLiteral("Arial"), 9}, Report::Align::Justify);
    closing.name = QStringLiteral("Fecho");
    closing.sources = {QStringLiteral("titular.TermoComodato")};
    return b.layout();
}

// Prints every loan of the employee, marked for the contract or not, in the order of their ids.
// The result and any error text come from the final build.
bool buildTermo(const EmployeeRecord &record, Report::Document &doc, QString *error)
{
    Report::Run run(termoLayout());
    const QSqlDatabase db = QSqlDatabase::database(QLatin1String(Connection::MainName));
    run.setSource(std::make_shared<Report::SqlSource>(db, RowsSql + QStringLiteral(" ORDER BY e.id"),
                                                      QVariantMap{{QStringLiteral(":n"), record.numero()},
                                                                  {QStringLiteral(":e"), record.empresa()}}));
    // Entry 0 is the receipt's statement; empty also when the head office could not be read, and
    // then the default is printed.
    const QString statement = headOffice().value(0);
    run.fill(QStringLiteral("Empresa"), {record.empresa()});
    run.fill(QStringLiteral("Empregado"), {record.numero(), record.funcionario()});
    run.fill(QStringLiteral("Documentos"), {employeeValue(record, "cic"), employeeValue(record, "Identidade"), employeeValue(record, "cargo")});
    run.setText(QStringLiteral("Declaracao"), statement.isEmpty() ? defaultStatement() : statement);
    run.setText(QStringLiteral("Assinatura"), record.funcionario());
    return run.build(doc, error);
}

// Gathers the contract's data first, merges it into the two texts, and only then sets up the run.
bool buildComodato(const EmployeeRecord &record, Report::Document &doc, QString *error)
{
    const QStringList office = headOffice();
    ContractData data;
    data.empresa = record.empresa();
    data.empregado = record.funcionario();
    data.rg = employeeValue(record, "Identidade");
    data.cpf = employeeValue(record, "cic");
    data.cidadeEmpregado = employeeValue(record, "cidade");
    data.today = Clock::today();
    Statement company(QStringLiteral("SELECT CNPJEmpresa, EnderecoEmpresa, BairroEmpresa, CidadeEmpresa FROM empresas "
                                     "WHERE NomeEmpresa = :e LIMIT 1"));
    // Bound by its bare name, unlike the row source further down, whose map keys carry the colon.
    company.bind(QStringLiteral("e"), record.empresa());
    // A failed query is treated like a company without a row: companyFound stays false and the
    // contract is still built.
    if (company.exec().ok() && company.next()) {
        data.companyFound = true;
        data.cnpj = company.value(0).toString();
        data.endereco = company.value(1).toString();
        data.bairro = company.value(2).toString();
        data.cidade = company.value(3).toString();
    }
    const ContractTexts texts = contractTexts(office.value(1), office.value(2), data);
    Report::Run run(comodatoLayout());
    const QSqlDatabase db = QSqlDatabase::database(QLatin1String(Connection::MainName));
    // Only the items lent under the contract; the rows of the tab are left as they are.
    run.setSource(std::make_shared<Report::SqlSource>(db, RowsSql + QStringLiteral(" AND e.Comodato = 'S' ORDER BY e.id"),
                                                      QVariantMap{{QStringLiteral(":n"), record.numero()},
                                                                  {QStringLiteral(":e"), record.empresa()}}));
    // The heading is left blank without a company row, although the opening text names the company
    // either way.
    run.setText(QStringLiteral("Empresa"), data.companyFound ? record.empresa() : QString());
    // Joined again with the newline that linesOf split on, so the paragraphs come out as in the
    // template.
    run.setText(QStringLiteral("Abertura"), texts.opening.join(QLatin1Char('\n')));
    run.setText(QStringLiteral("Fecho"), texts.closing.join(QLatin1Char('\n')));
    return run.build(doc, error);
}

} // namespace LoanReports
