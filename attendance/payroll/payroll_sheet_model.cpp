/*
 * Serves the payroll sheet to a table view straight from the shared Sheet, keeping no copy: a cell
 * is formatted from its row, or from that row's totals, at the moment the view asks. Whoever
 * changes the sheet directly must then call reset() or rowChanged(), or the view keeps showing old
 * cells. Sorting goes further: it reorders the sheet's own rows and totals together, so row
 * numbers held elsewhere no longer point to the same employees.
 */
#include "attendance/payroll/payroll_sheet_model.h"

#include "core/output/document_formats.h"
#include "platform/base/reader_order.h"
#include "platform/format/formats.h"

#include <algorithm>
#include <numeric>

using namespace Payroll;

namespace {

// The order is that of the grid: Captions must follow it, and the right alignment in data() relies
// on the range from CCarga to CLiquido.
enum Column { CMatricula, CNome, CTipo, CCarga, CDiasMes, CFaltas, CAtraso, CDiasTrab, CSalario, CAcrescimo,
              CDescontos, CLiquido, CBanco, CAgencia, CConta, ColumnTotal };

const char *const Captions[ColumnTotal] = {"Matrícula", "Nome", "HDM", "CH", "Dias Mês", "Faltas", "Atraso",
                                           "Dias Trab", "Salário", "Acrescimo", "Descontos", "Vl Líquido",
                                           "Banco", "Agência", "Conta Corrente"};


} // namespace

PayrollSheetModel::PayrollSheetModel(Sheet &sheet, QObject *parent) : QAbstractTableModel(parent), m_sheet(sheet) {}

int PayrollSheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_sheet.size();
}

int PayrollSheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnTotal;
}

QVariant PayrollSheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_sheet.size())
        return {};
    const Row &r = m_sheet.rows[index.row()];
    // A row whose totals are not computed yet reads from this empty Totals instead of indexing
    // past the end of the list.
    static const Totals none;
    const Totals &t = index.row() < m_sheet.totals.size() ? m_sheet.totals[index.row()] : none;
    if (role == Qt::TextAlignmentRole)
        return index.column() >= CCarga && index.column() <= CLiquido && index.column() != CAtraso
            ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
            : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case CMatricula: return r.text(Col::Matricula);
    case CNome: return r.text(Col::Nome);
    case CTipo: return r.text(Col::TipoHM);
    // A null stays blank, so missing hours can be told from a stored 0.
    case CCarga: return r[Col::CargaHoraria].isNull() ? QString() : QString::number(r[Col::CargaHoraria].toInt());
    case CDiasMes: return t.diasnomes;
    case CFaltas: return r[Col::Faltas].isNull() ? QString() : QString::number(r[Col::Faltas].toInt());
    case CAtraso: return r.text(Col::Atraso);
    case CDiasTrab: return t.DiasTrabalho ? QString::number(*t.DiasTrabalho) : QString();
    case CSalario: return r[Col::Salario].isNull() ? QString() : Formats::money(r.number(Col::Salario));
    case CAcrescimo: return Formats::money(t.Acrescimo);
    case CDescontos: return Formats::money(t.Descontos);
    case CLiquido: return Formats::money(t.Liquido);
    case CBanco: return r.text(Col::banco);
    case CAgencia: return r.text(Col::agencia);
    case CConta: return r.text(Col::contacorrente);
    }
    return {};
}

QVariant PayrollSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnTotal)
        return QString::fromUtf8(Captions[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void PayrollSheetModel::reset()
{
    beginResetModel();
    endResetModel();
}

void PayrollSheetModel::rowChanged(int row)
{
    // The whole row is announced, since a changed input can also alter derived cells such as
    // CLiquido.
    emit dataChanged(index(row, 0), index(row, ColumnTotal - 1));
}

void PayrollSheetModel::sortByName(bool byName)
{
    // The loop below reads totals at the index of each row, so both lists must have the same
    // length before the sort.
    if (m_sheet.totals.size() != m_sheet.rows.size())
        m_sheet.loadInputs();
    QVector<int> order(m_sheet.size());
    std::iota(order.begin(), order.end(), 0);
    auto key = [&](int i) {
        const Row &r = m_sheet.rows[i];
        return byName ? QStringList{r.text(Col::Empresa), r.text(Col::Nome)}
                      : QStringList{r.text(Col::Matricula), r.text(Col::Empresa), r.text(Col::Mes)};
    };
    // The first differing part decides: {A, Bia} and {A, Ana} tie on the company, then the name
    // puts Ana first.
    const auto less = [](const QStringList &a, const QStringList &b) {
        for (int k = 0; k < a.size(); ++k)
            if (const int c = readerCompare(a[k], b[k]))
                return c < 0;
        return false;
    };
    // Stable, so rows with equal keys keep their present order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(key(a), key(b)); });
    QVector<Row> rows;
    QVector<Totals> totals;
    for (int i : order) {
        rows.append(m_sheet.rows[i]);
        totals.append(m_sheet.totals[i]);
    }
    // Both lists are replaced inside one reset, so the view does not read a row beside the totals
    // of another.
    beginResetModel();
    m_sheet.rows = rows;
    m_sheet.totals = totals;
    endResetModel();
}
