/*
 * Edits the TblProrroga periods and, on closing, carries the last one into the employee row. The
 * base panel posts the typed row before afterPost runs, so a period just entered takes part.
 */
#include "employees/record/panels/extensions_panel.h"

#include "employees/derived/derived_values.h"
#include "employees/record/employee_record.h"
#include "platform/dataset/dataset.h"

// Opened by `TForm1.sBitBtn6Click`; "Novo" `TForm1.sButton16Click`, "Exclui" `TForm1.sButton17Click`, "Fecha" `TForm1.sButton18Click`.
RecordPanelConfig ExtensionsPanel::description()
{
    RecordPanelConfig c;
    DetailTabConfig &d = c.detail;
    d.objectName = QStringLiteral("PanelProrroga");
    d.right = QStringLiteral("TabSheet3");
    d.title = QStringLiteral("Prorrogações de contrato");
    d.dataset = QStringLiteral("TblProrroga");
    d.grid = {{QStringLiteral("DataDe"), QStringLiteral("Período")},
              {QStringLiteral("DataAte"), QStringLiteral("até")},
              {QStringLiteral("Motivo"), QStringLiteral("Motivo")}};
    d.fields = {{QStringLiteral("Período"), QStringLiteral("DataDe"), DetailField::Kind::Date},
                {QStringLiteral("até"), QStringLiteral("DataAte"), DetailField::Kind::Date},
                {QStringLiteral("Motivo"), QStringLiteral("Motivo"), DetailField::Kind::Text, 80}};
    c.deleteQuestion = [](const Dataset &row) {
        // A missing date gives an empty string, so the question then shows a gap in place of that
        // date.
        const auto date = [&row](const char *f) { return row.value(QLatin1String(f)).toDate().toString(QStringLiteral("dd/MM/yyyy")); };
        return QStringLiteral("Deseja apagar este período \"%1 a %2\" ?").arg(date("DataDe"), date("DataAte"));
    };
    c.onClose = [](RecordPanel &panel) { return static_cast<ExtensionsPanel &>(panel).afterPost(); };
    c.size = {520, 280};
    return c;
}

ExtensionsPanel::ExtensionsPanel(EmployeeRecord &record, QWidget *tab)
    : RecordPanel(description(), record, tab)
{
}

bool ExtensionsPanel::afterPost()
{
    // The dataset's own row order decides which extension is the last, and the move also leaves
    // the panel on that row.
    dataset()->last();
    // The contract dates follow the last extension only where the employee row can be edited.
    if (record().edit())
        DerivedValues::VerProrroga(record().dataset());
    // Returns true even when the employee row couldn't be edited, so that never holds the panel
    // open.
    return true;
}
