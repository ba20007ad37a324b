/*
 * Writes the employees of a given query to a spreadsheet, with the columns the user ticked. One
 * table, columns(), ties each output column to a tick of items() and to a function that works out
 * its value; headers() and row() walk it with the same test, so titles and values line up. write()
 * runs the query, writes the headings and passes row() a reader that fetches a field of the
 * current record by name. The query's own column order therefore does not matter.
 */
#include "reports/user_report/employee_export.h"

#include "core/output/listing_filter.h"
#include "core/output/spreadsheet_writer.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/statements/statement.h"
#include "platform/format/formats.h"
#include "platform/report/engine/data_source.h"

#include <QHash>
#include <QSqlDatabase>

#include <cmath>

namespace {

using Reader = std::function<QVariant(const QString &)>;

// `item` is a position in EmployeeExport::items(). `value` gets a reader rather than a record, so
// it can combine several fields or reshape one.
struct Column {
    const char *header;
    int item; // -1: always present
    std::function<QVariant(const Reader &)> value;
};

// A null field becomes an empty text, which is still a valid value and so gets written by write().
QVariant text(const Reader &r, const char *field)
{
    return r(QString::fromLatin1(field)).toString();
}

// Only the pointer is captured, so `field` has to outlive the returned function; the string
// literals passed in columns() do.
std::function<QVariant(const Reader &)> textOf(const char *field)
{
    return [field](const Reader &r) { return text(r, field); };
}

// Returns an invalid value, not an empty text, when there is no date: write() skips the cell on
// that sign.
std::function<QVariant(const Reader &)> dateOf(const char *field)
{
    return [field](const Reader &r) {
        const QVariant v = r(QString::fromLatin1(field));
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d) : QVariant();
    };
}

// The order here is the order of the columns in the spreadsheet. Several entries may share an
// item, so one tick can add several columns: item 15, "Endereço", brings street, district, town,
// CEP and UF.
const QList<Column> &columns()
{
    static const QList<Column> all = {
        {"Matrícula", -1, textOf("numero")},
        {"Nome", -1, textOf("funcionario")},
        {"Dt Admissão", 11, dateOf("admissao")},
        {"Dt Desligamento", 12, dateOf("DtDesligamento")},
        {"Endereço", 15,
         [](const Reader &r) {
             // "Rua A " and "12" become "Rua A, 12". The comma is written even when a part is
             // empty.
             return QVariant(r(QStringLiteral("endereco")).toString().trimmed() + QStringLiteral(", ")
                             + r(QStringLiteral("numcasa")).toString());
         }},
        {"Bairro", 15, textOf("bairro")},
        {"Município", 15, textOf("cidade")},
        {"CEP", 15, textOf("cep")},
        {"UF", 15, textOf("Estado")},
        {"Telefone", 28, textOf("Telefone")},
        {"Nacionalidade", 9, textOf("nacionalidade")},
        {"Dt Nascimento", 13, dateOf("dtnascimento")},
        {"Local de Nascimento", 22, textOf("naturalidade")},
        {"Pai", 24, textOf("pai")},
        {"Mãe", 21, textOf("mae")},
        {"Est. Cívil", 17, textOf("estadocivil")},
        {"Nome cônjuge", 23, textOf("esposa")},
        {"CIC cônjuge", 10, textOf("cpfesposa")},
        {"Registro Geral", 20, textOf("Identidade")},
        {"Órgão Exp.", 20, textOf("orgaoexpcarteira")},
        {"CPF", 9, textOf("cic")},
        {"CTPS", 6, textOf("CartTrabalho")},
        {"Série CTPS", 6, textOf("SerieTrabalho")},
        {"Cargo", 4, textOf("cargo")},
        {"CBO", 7, textOf("cbo")},
        {"Pis/Pasep", 25, textOf("pis")},
        {"Banco", 2, textOf("Banco")},
        {"Agência", 2, textOf("Agencia")},
        {"C.Corrente", 2, textOf("ContaCorrente")},
        {"Bco FGTS", 0, textOf("BancoDepositoFGTS")},
        {"Setor Trabalho", 27, textOf("lotacao")},
        {"Bco PIS", 1, textOf("BancoPIS")},
        {"Agência PIS", 1, textOf("AgenciaPIS")},
        {"Endereco Ag PIS", 1, textOf("EnderecoBcPIS")},
        {"CNH", 5, textOf("habilitacao")},
        {"Validade CNH", 5, dateOf("validadehabilitacao")},
        {"Empresa", 14, textOf("Empresa")},
        {"Escolaridade", 16, textOf("escolaridade")},
        {"Forma remuneração", 18, textOf("formarenumera")},
        // The salary goes as text, as it always did; null stays empty.
        {"Salário", 26,
         [](const Reader &r) {
             const QVariant v = r(QStringLiteral("salario"));
             return v.isNull() ? QVariant(QString()) : QVariant(Format::currency(v.toDouble()));
         }},
        {"Gr Sanguíneo", 19, textOf("gruposangue")},
        {"Naturalidade", 22, textOf("naturalidade")},
        {"Título Eleitor", 29, textOf("titeleitoral")},
        {"Zona", 29, textOf("zona")},
        {"Seção", 29, textOf("secao")},
        {"Carga Trabalho", 3,
         [](const Reader &r) {
             // A numeric text is rounded to whole hours, halves away from zero: "220.5" gives
             // "221". Any other text, such as "220h", passes through as it stands.
             const QVariant v = r(QStringLiteral("CargaMes"));
             bool number = false;
             const double hours = v.toString().trimmed().toDouble(&number);
             return QVariant(number ? QString::number(std::llround(hours)) : v.toString());
         }},
    };
    return all;
}

} // namespace

namespace EmployeeExport {

// The ticks are stored as positions in this list, and columns() refers to the same numbers.
// Inserting or reordering an entry means renumbering the table there.
const QStringList &items()
{
    static const QStringList list = {
        QStringLiteral("Banco FGTS"), QStringLiteral("Banco PIS"), QStringLiteral("Banco/Agência/CC"),
        QStringLiteral("Carga trabalho (hora/mês)"), QStringLiteral("Cargo"),
        QStringLiteral("Carteira Nacional de Habilitação"), QStringLiteral("Carteira Profissional"), QStringLiteral("CBO"),
        QStringLiteral("Certificado de Reservista"), QStringLiteral("CPF"), QStringLiteral("CPF da esposa (o)"),
        QStringLiteral("Data Admissão"), QStringLiteral("Data Desligamento"), QStringLiteral("Data Nascimento"),
        QStringLiteral("Empresa"), QStringLiteral("Endereço"), QStringLiteral("Escolaridade"), QStringLiteral("Estado Civil"),
        QStringLiteral("Forma de remuneração"), QStringLiteral("Grupo Sanguíneo"), QStringLiteral("Identidade - RG"),
        QStringLiteral("Mãe"), QStringLiteral("Naturalidade"), QStringLiteral("Nome da esposa (o)"), QStringLiteral("Pai"),
        QStringLiteral("PIS"), QStringLiteral("Salário"), QStringLiteral("Setor de trabalho"), QStringLiteral("Telefone"),
        QStringLiteral("Título de Eleitor"),
    };
    return list;
}

// With nothing ticked there are still two titles, "Matrícula" and "Nome", whose item is -1.
QStringList headers(const QSet<int> &ticked)
{
    QStringList out;
    for (const Column &c : columns())
        if (c.item < 0 || ticked.contains(c.item))
            out << QString::fromUtf8(c.header);
    return out;
}

// `column` is called with field names and must answer for the record being written. The test must
// stay the same as in headers(), or values slide under the wrong title.
QVariantList row(const QSet<int> &ticked, const std::function<QVariant(const QString &)> &column)
{
    QVariantList out;
    for (const Column &c : columns())
        if (c.item < 0 || ticked.contains(c.item))
            out << c.value(column);
    return out;
}

// Returns false when the query fails, when the writer cannot start or when finishing fails. A
// query without rows still gives a spreadsheet with its headings.
bool write(const QString &sql, const QVariantMap &binds, const QSet<int> &ticked, QWidget *parent, QString *path)
{
    Report::SqlSource rows(QSqlDatabase::database(mainConnection()), sql, binds);
    QString why;
    // The query is opened before the writer is created, so a failing one ends here with a message
    // and no spreadsheet is begun.
    if (!rows.open(&why)) {
        Dialogs::warning(listingFailureMessage(why), parent);
        return false;
    }
    SpreadsheetWriter writer(QStringLiteral("Cadastro de empregados"), parent);
    if (!writer.ok())
        return false;
    QVariant headOffice;
    (void)Statement::scalar(QStringLiteral("SELECT Empresa FROM titular ORDER BY IdTitular LIMIT 1"), {}, &headOffice);
    writer.cell(1, 1, headOffice.toString());
    writer.cell(2, 1, QStringLiteral("Recursos Humanos"));
    writer.cell(3, 1, QStringLiteral("Cadastro de empregados"));
    const QStringList titles = headers(ticked);
    for (int c = 0; c < titles.size(); ++c)
        writer.cell(6, c + 1, titles.at(c));
    // Column positions by name, found once for every row.
    QHash<QString, int> at;
    const QStringList fields = rows.fields();
    // Keys are in lower case, as is the name looked up below, so "Telefone" and "TELEFONE" find
    // the same field. If the query returns a name twice, the later position wins.
    for (int i = 0; i < fields.size(); ++i)
        at.insert(fields[i].toLower(), i);
    const auto column = [&](const QString &name) {
        // A field the query does not return reads as null instead of failing: its text column
        // comes out empty and its date is left out.
        const int i = at.value(name.toLower(), -1);
        return i < 0 ? QVariant() : rows.value(i);
    };
    // The titles stand in row 6, so the first employee goes to row 7.
    int r = 7;
    while (rows.next()) {
        for (int c = 1; c <= 29; ++c)
            writer.cell(r, c, QStringLiteral(" "));
        const QVariantList cells = row(ticked, column);
        // Spreadsheet columns count from 1 and the list from 0, hence `c + 1`, as for the titles.
        for (int c = 0; c < cells.size(); ++c)
            if (cells[c].isValid()) // a missing date keeps its blank
                writer.cell(r, c + 1, cells[c]);
        ++r;
    }
    return writer.finish(path);
}

} // namespace EmployeeExport
