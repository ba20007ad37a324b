/*
 * Lists the employee's beneficiaries and, on closing, turns them into two counts and a set of
 * family-allowance rows. The base panel posts the typed row first; countAndCopy then reads the
 * benefrios table, picks out the children with isChild, writes TblSalFamilia and finally sets the
 * counts in the employee row. A failed query or an employee row that can't be edited keeps the
 * panel open.
 */
#include "employees/record/panels/beneficiaries_panel.h"

#include "core/data/data_module.h"
#include "employees/record/employee_record.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"

// Opened by `TForm1.sBitBtn1Click`; "Novo" `TForm1.sButton60Click`, "Exclui" `TForm1.sButton61Click`, "Fecha" `TForm1.sButton62Click`.
RecordPanelConfig BeneficiariesPanel::description()
{
    RecordPanelConfig c;
    DetailTabConfig &d = c.detail;
    d.objectName = QStringLiteral("PanelBeneficiarios");
    d.right = QStringLiteral("TabSheet1");
    d.title = QStringLiteral("Relação de beneficiários");
    d.dataset = QStringLiteral("Tblbenefrios");
    d.grid = {{QStringLiteral("nome"), QStringLiteral("Nome")},
              {QStringLiteral("parentesco"), QStringLiteral("Parentesco")},
              {QStringLiteral("nascimento"), QStringLiteral("Dt Nasctº")}};
    QList<ChoiceCombo::Item> kinship;
    // The same text is shown and stored. isChild compares against "Filho (a)", so changing that
    // entry here alone would stop children from being counted.
    for (const char *k : {"Esposa (o)", "Companheira (o)", "Filho (a)", "Enteado (a)", "Pai", "Mãe", "Outro"})
        kinship.append({QString::fromUtf8(k), QString::fromUtf8(k)});
    d.fields = {{QStringLiteral("Nome"), QStringLiteral("nome"), DetailField::Kind::Text, 50},
                {QStringLiteral("Parentesco"), QStringLiteral("parentesco"), DetailField::Kind::Choice, 0, QString(), kinship},
                {QStringLiteral("Dt Nascimento"), QStringLiteral("nascimento"), DetailField::Kind::Date}};
    c.deleteQuestion = [](const Dataset &row) {
        return QStringLiteral("Deseja apagar realmente este beneficiário -> \"%1\" ?").arg(row.value(QStringLiteral("nome")).toString());
    };
    c.onClose = [](RecordPanel &panel) { return static_cast<BeneficiariesPanel &>(panel).countAndCopy(); };
    c.size = {560, 320};
    return c;
}

BeneficiariesPanel::BeneficiariesPanel(EmployeeRecord &record, QWidget *tab)
    : RecordPanel(description(), record, tab)
{
}

bool BeneficiariesPanel::isChild(const QString &parentesco, const QDate &nascimento, const QDate &today)
{
    // 5475 is 15 x 365, with no leap days, so a child drops out three or four days before the
    // fifteenth birthday. The comparison is strict: born 5474 days ago counts, 5475 days ago
    // doesn't. A missing birth date never counts.
    return parentesco.trimmed() == QLatin1String("Filho (a)") && nascimento.isValid()
        && nascimento > today.addDays(-5475);
}

bool BeneficiariesPanel::countAndCopy()
{
    if (!record().hasEmployee())
        return true;
    const QString numero = record().numero();
    const QString empresa = record().empresa();
    // Read from the table, not walked in the panel's grid: the grid keeps its row.
    Statement q(QStringLiteral("SELECT nome, parentesco, nascimento FROM benefrios "
                               "WHERE Matricula = :n AND Empresa = :e ORDER BY id"));
    q.bind(QStringLiteral("n"), numero);
    q.bind(QStringLiteral("e"), empresa);
    if (const DbError e = q.exec(); !e.ok()) {
        Dialogs::error(e.message, this);
        return false;
    }
    struct Child {
        QString nome;
        QDate nascimento;
    };
    QList<Child> children;
    // Counts every row, children included: a wife and two young children give all = 3 and two
    // entries in children.
    int all = 0;
    const QDate today = Clock::today();
    while (q.next()) {
        ++all;
        if (isChild(q.value(1).toString(), q.value(2).toDate(), today))
            children.append({q.value(0).toString(), q.value(2).toDate()});
    }

    Dataset &allowance = *DM().TblSalFamilia;
    GravacaoEmLote batch;
    for (const Child &child : children) {
        // Employee, company and child's name form the key, so closing the panel again updates the
        // same row instead of adding another; two children with the same name share one row.
        const bool found = allowance.locate(QStringLiteral("Numero;Empresa;Filho"), {numero, empresa, child.nome});
        const DbError started = found ? allowance.edit() : allowance.append();
        if (!started.ok()) {
            batch.conta(started);
            continue;
        }
        allowance.setValue(QStringLiteral("Numero"), numero);
        allowance.setValue(QStringLiteral("Empresa"), empresa);
        allowance.setValue(QStringLiteral("Filho"), child.nome);
        // A birth date already in the allowance row wins over the one in the beneficiary row.
        if (child.nascimento.isValid() && allowance.value(QStringLiteral("DtNascimento")).isNull())
            allowance.setValue(QStringLiteral("DtNascimento"), child.nascimento);
        batch.grava(allowance); // a refused child stays counted, as the allowance is due
    }
    batch.informa(this);

    Dataset &employee = record().dataset();
    // By now the allowance rows have been handled; when this refuses, a later close finds them
    // again by name.
    if (!record().edit()) {
        Dialogs::warning(QStringLiteral("Registro não pode ser editado!"), this);
        return false;
    }
    // The counts are set but not posted here, so they are stored only when the employee row is.
    employee.setValue(QStringLiteral("numerofilhos"), int(children.size()));
    employee.setValue(QStringLiteral("dependentes"), all);
    return true;
}
