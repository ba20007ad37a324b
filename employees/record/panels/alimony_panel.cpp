/*
 * Edits one TblPensao row in place, which the user neither adds nor deletes by hand. Opening the
 * panel runs editTheRow, which puts the dataset into insert or edit state; the field edits work on
 * that row, and the base panel posts it on closing.
 */
#include "employees/record/panels/alimony_panel.h"

#include "employees/record/employee_record.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"

// Opened by `TForm1.sBitBtn31Click`; "Fecha" `TForm1.sButton59Click`.
RecordPanelConfig AlimonyPanel::description()
{
    using Kind = DetailField::Kind;
    RecordPanelConfig c;
    DetailTabConfig &d = c.detail;
    d.objectName = QStringLiteral("PanelPensao");
    d.right = QStringLiteral("TabSheet1");
    d.title = QStringLiteral("Pensão Alimentícia");
    d.dataset = QStringLiteral("TblPensao");
    d.grid = {{QStringLiteral("Beneficiario"), QStringLiteral("Beneficiário(a)")},
              {QStringLiteral("BrLiq"), QStringLiteral("Base")},
              {QStringLiteral("Valor"), QStringLiteral("Valor")},
              {QStringLiteral("Percentual"), QStringLiteral("Percentual")},
              {QStringLiteral("Datainicio"), QStringLiteral("Data Início")},
              {QStringLiteral("datafinal"), QStringLiteral("Data término")}};
    // A Base choice pairs the caption shown with a one-letter code for BrLiq, so "Salário bruto"
    // goes with B.
    d.fields = {{QStringLiteral("Beneficiário(a)"), QStringLiteral("Beneficiario"), Kind::Text, 50},
                {QStringLiteral("CPF nº"), QStringLiteral("CPF"), Kind::Text, 20},
                {QStringLiteral("Banco"), QStringLiteral("Banco"), Kind::Text, 30},
                {QStringLiteral("Agência"), QStringLiteral("Agencia"), Kind::Text, 15},
                {QStringLiteral("Conta Corrente"), QStringLiteral("Conta"), Kind::Text, 15},
                {QStringLiteral("Base"), QStringLiteral("BrLiq"), Kind::Choice, 0, QString(),
                 {{QStringLiteral("Salário líquido"), QStringLiteral("L")},
                  {QStringLiteral("Salário bruto"), QStringLiteral("B")},
                  {QStringLiteral("Definido"), QStringLiteral("D")}}},
                {QStringLiteral("Valor"), QStringLiteral("Valor"), Kind::Money},
                {QStringLiteral("Percentual"), QStringLiteral("Percentual"), Kind::Money},
                {QStringLiteral("Data Início"), QStringLiteral("Datainicio"), Kind::Date},
                {QStringLiteral("Data término"), QStringLiteral("datafinal"), Kind::Date},
                {QStringLiteral("Descrição"), QStringLiteral("Descricao"), Kind::Memo}};
    // The captions for adding and deleting are emptied, as editTheRow supplies the row.
    d.newCaption.clear();
    d.deleteCaption.clear();
    // Runs after attach() and before the panel shows, so the row is already open when the user
    // sees it.
    c.onOpen = [](RecordPanel &panel) { static_cast<AlimonyPanel &>(panel).editTheRow(); };
    c.size = {600, 420};
    return c;
}

AlimonyPanel::AlimonyPanel(EmployeeRecord &record, QWidget *tab)
    : RecordPanel(description(), record, tab)
{
}

void AlimonyPanel::editTheRow()
{
    Dataset &d = *dataset();
    // A row already being typed is left as it is, so opening again neither restarts it nor appends
    // a second one.
    if (d.isEditing() || !record().hasEmployee())
        return;
    // No rows yet means append, otherwise the current row is edited. A cancelled start stays
    // silent, and the panel opens even after a failure because onOpen returns nothing.
    const DbError e = d.isEmpty() ? d.append() : d.edit();
    if (!e.ok() && e.kind != DbError::Kind::Cancelled)
        Dialogs::error(e.message, this);
}
