/*
 * Attaches the posting, calculation and default-value rules of the schedule, manual entry and bank
 * payment tables to the table registry. A schedule row is checked and cleaned before it is posted,
 * and its day is then computed again through DayStore so that the stored difference follows the
 * posted times. Posting a manual entry adds the schedule row of its day when there is none and
 * announces that insertion. Payment minutes are carried into hours as soon as they change. None of
 * this takes effect until registra() has run.
 */
#include "attendance/schedule/schedule_rules.h"

#include "attendance/schedule/day_store.h"
#include "core/data/table_rules.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/change_notice.h"

namespace ScheduleRules {

namespace {

using namespace Attendance;

// The extra times are not in this list, so an absence leaves ExtraDe and ExtraAte as they are.
const QStringList PeriodTimes{QStringLiteral("HoraDe"), QStringLiteral("HoraAte"), QStringLiteral("HoraIntervaloDe"),
                              QStringLiteral("HoraIntervaloAte")};

// Only an exact "S" counts as absent; a null or any other text leaves the row's times alone.
bool absent(const Dataset &ds)
{
    return ds.value(QStringLiteral("Falta")).toString() == QLatin1String("S");
}

void clearTimesWhenAbsent(Dataset &ds)
{
    if (!absent(ds))
        return;
    // Fields that are already null are skipped, so a second run on the same row sets nothing.
    for (const QString &f : PeriodTimes)
        if (!ds.value(f).isNull())
            ds.setValue(f, QVariant());
}

// An empty result means the date is accepted; any other text is the refusal that the beforePost
// rules hand back.
QString requireDate(Dataset &ds, const QString &field)
{
    return ds.value(field).toDate().isValid() ? QString() : QString::fromLatin1(InformeData);
}

// The arguments follow the order of ScheduleDay's members, with the break between start and end.
// PeriodTimes lists the same fields in another order, so it can't serve as a guide here. Swapped
// times would still compile, since all are QVariant.
ScheduleDay dayOf(const QVariant &numero, const QVariant &empresa, const QVariant &data, const QVariant &de,
                  const QVariant &intDe, const QVariant &intAte, const QVariant &ate, const QVariant &exDe,
                  const QVariant &exAte)
{
    return ScheduleDay{numero.toString(), empresa.toString(), data.toDate(), de, intDe, intAte, ate, exDe, exAte};
}

ScheduleDay dayOf(const CalcRow &r)
{
    return dayOf(r.value(QStringLiteral("Numero")), r.value(QStringLiteral("Empresa")), r.value(QStringLiteral("DataDe")),
                 r.value(QStringLiteral("HoraDe")), r.value(QStringLiteral("HoraIntervaloDe")),
                 r.value(QStringLiteral("HoraIntervaloAte")), r.value(QStringLiteral("HoraAte")),
                 r.value(QStringLiteral("ExtraDe")), r.value(QStringLiteral("ExtraAte")));
}

ScheduleDay dayOf(const Dataset &d)
{
    return dayOf(d.value(QStringLiteral("Numero")), d.value(QStringLiteral("Empresa")), d.value(QStringLiteral("DataDe")),
                 d.value(QStringLiteral("HoraDe")), d.value(QStringLiteral("HoraIntervaloDe")),
                 d.value(QStringLiteral("HoraIntervaloAte")), d.value(QStringLiteral("HoraAte")),
                 d.value(QStringLiteral("ExtraDe")), d.value(QStringLiteral("ExtraAte")));
}

// Fetched rows get their figures and their stored differences; the row being edited gets its
// figures at once and its stored difference only when it is posted.
void escalaBatch(Dataset &dataset, CalcBatch &batch)
{
    QList<ScheduleDay> days;
    for (int r = 0; r < batch.size(); ++r)
        days << dayOf(batch.row(r));
    // A batch of one row while the dataset is editing is taken to be the edited row. Its figures
    // are then computed without writing, so typing doesn't change the stored difference before the
    // post.
    const bool editedRow = dataset.isEditing() && batch.size() == 1;
    // Settings are read afresh for every batch: a change of the employee record shows at once.
    DayStore store(dataset.connectionName());
    const QList<DayFigures> figures = store.computeFull(days, !editedRow);
    // Figures are matched to rows by position: `days` was filled in batch order and must keep one
    // entry per row.
    for (int r = 0; r < batch.size(); ++r)
        for (const auto &[field, value] : figures[r].fields())
            batch.row(r).setValue(field, value);
}

// The returned figures are dropped because this call is made for its write: escalaBatch() skipped
// it while the row was being edited.
void escalaAfterPost(Dataset &ds)
{
    DayStore store(ds.connectionName());
    (void)store.computeFull({dayOf(ds)}, true);
}

void entradaHoraAfterPost(Dataset &ds)
{
    // The day of a manual entry always has a schedule row, whatever the window filters, so the
    // per-day calculation counts the entry.
    int affected = 0;
    // The existence test and the insertion are one statement, so `affected` tells the cases apart:
    // 1 when the day's row was added, 0 when it was already there.
    const DbError e = Statement::run(
        QStringLiteral("INSERT INTO escala (Numero, Empresa, DataDe) SELECT :vNumero, :vEmpresa, :vData FROM DUAL "
                       "WHERE NOT EXISTS (SELECT 1 FROM escala WHERE Numero = :vNumero AND Empresa = :vEmpresa "
                       "AND DataDe = :vData)"),
        {{QStringLiteral("vNumero"), ds.value(QStringLiteral("Matricula"))},
         {QStringLiteral("vEmpresa"), ds.value(QStringLiteral("Empresa"))},
         {QStringLiteral("vData"), ds.value(QStringLiteral("Data"))}},
        &affected, ds.connectionName());
    // With no row added, the schedule table is unchanged and no notice is sent.
    if (e.ok() && affected > 0)
        ChangeNotices::instance().announce(ds.connectionName(), QStringLiteral("escala"), Dataset::UpdateKind::Insert);
}

void pagamentoMinutos(Field field)
{
    // Above 60 only: 60 minutes stay as typed (the balance counts them as an hour anyway).
    Dataset *ds = field.dataset();
    if (!ds)
        return;
    const int minutos = ds->value(QStringLiteral("Minutos")).toInt();
    if (minutos <= 60)
        return;
    const int horas = ds->value(QStringLiteral("Horas")).toInt();
    // With 1 hour and 135 minutes, this gives 1 + 2 = 3 hours and 15 minutes. The remainder stays
    // below 60, so if setting Minutos runs this rule again, it stops at the check above and
    // nothing is carried twice.
    ds->setValue(QStringLiteral("Horas"), horas + minutos / 60);
    ds->setValue(QStringLiteral("Minutos"), minutos % 60);
}

} // namespace

void registra()
{
    TableRules &escala = TableRegistry::table(QStringLiteral("TblEscala"));
    escala.beforePost.add(QStringLiteral("TDM.TblEscalaBeforePost"), [](Dataset &ds) {
        const QString refused = requireDate(ds, QStringLiteral("DataDe"));
        if (!refused.isEmpty())
            return refused;
        // Runs after the date check, so a refused post leaves the typed times in place.
        clearTimesWhenAbsent(ds);
        return QString();
    });
    escala.updateRecord.add(QStringLiteral("TDM.TblEscalaUpdateRecord"),
                            [](Dataset &ds, Dataset::UpdateKind kind) {
                                // Clears again when the record is inserted or updated; a deletion
                                // has no times worth changing.
                                if (kind != Dataset::UpdateKind::Delete)
                                    clearTimesWhenAbsent(ds);
                            });
    escala.afterInsert.add(QStringLiteral("TDM.TblEscalaNewRecord"), [](Dataset &ds) {
        // Only a null Falta gets the default, so a value already given to the new row is kept.
        if (ds.value(QStringLiteral("Falta")).isNull())
            ds.setValue(QStringLiteral("Falta"), QStringLiteral("N"));
    });
    escala.calcBatch.add(QStringLiteral("TDM.TblEscalaCalcFields"), escalaBatch);
    escala.afterPost.add(QStringLiteral("TDM.TblEscalaCalcFields"), escalaAfterPost);

    TableRules &entrada = TableRegistry::table(QStringLiteral("TblEntradaHora"));
    entrada.beforePost.add(QStringLiteral("TDM.TblEntradaHoraBeforePost"),
                           [](Dataset &ds) { return requireDate(ds, QStringLiteral("Data")); });
    entrada.afterPost.add(QStringLiteral("TDM.TblEntradaHoraAfterPost"), entradaHoraAfterPost);

    TableRules &pagamento = TableRegistry::table(QStringLiteral("TblPagamentoBanco"));
    pagamento.beforePost.add(QStringLiteral("TDM.TblPagamentoBancoBeforePost"),
                             [](Dataset &ds) { return requireDate(ds, QStringLiteral("Data")); });
    pagamento.onChange(QStringLiteral("Minutos")).add(QStringLiteral("TDM.TblPagamentoBancoMinutosChange"),
                                                      pagamentoMinutos);
}

} // namespace ScheduleRules
