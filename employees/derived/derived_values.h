#pragma once

#include <QDate>
#include <QObject>
#include <QString>

class Dataset;

// The values of the employee record that the clerk does not type: the calculated fields of
// `registro` and of the exam tables, the experience-contract dates, the salary taken from the job
// function before each post, and the job-stability dates raised after it. registra() declares
// them as the rules of those tables (core/data/table_rules.h).
namespace DerivedValues {

void registra();

// `TForm1.VerProrroga` on the current row of `registro` (only while it is in edit or insert).
void VerProrroga(Dataset &registro);
// `TDM.VerExperiencia`: the contract dates, then the salary in words.
void VerExperiencia(Dataset &registro);
// `TDM.VerEstabilidade` for the current row of `registro`: raises a stability date that is set
// to a later exam validity or union-contribution stability date, then shows the row again.
void VerEstabilidade(Dataset &registro);

// The salary in words for the row's currency ("" for 0 or less).
QString salarioPorExtenso(double salario, const QString &moeda);
// The job function's salary, when `cargo` is a registered function (exact name).
bool salarioDaFuncao(const QString &cargo, double *salario);

// Validity of an exam taken on `data` for job function `cargo` in company `empresa`: the
// function's exam term, else the company's; invalid when the function is not registered.
QDate validadeExame(const QDate &data, const QString &cargo, const QString &empresa);

// Tells the record when the disability kind may be chosen (PossuiDefi "S").
class Signals : public QObject {
    Q_OBJECT
public:
    static Signals &instance();
signals:
    void deficienciaHabilitada(bool enabled);
};

} // namespace DerivedValues
