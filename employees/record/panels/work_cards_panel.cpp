/*
 * Describes the panel of other work cards purely as data: description() fills in the table, grid
 * columns, edit fields, button and size, and the constructor hands that to RecordPanel. No
 * behaviour is coded here beyond "Grava", whose action posts the tab it is given.
 */
#include "employees/record/panels/work_cards_panel.h"

// Opened by `TForm1.sBitBtn4Click`; "Nova" `TForm1.sButton12Click`, "Grava" `TForm1.sButton13Click`, "Exclui"
// `TForm1.sButton14Click`, "Fecha" `TForm1.sButton15Click`.
RecordPanelConfig WorkCardsPanel::description()
{
    RecordPanelConfig c;
    DetailTabConfig &d = c.detail;
    d.objectName = QStringLiteral("PanelOutrasCarteiras");
    d.right = QStringLiteral("TabSheet2");
    d.title = QStringLiteral("Outras carteiras profissionais");
    d.dataset = QStringLiteral("TblOutrasCart");
    d.grid = {{QStringLiteral("CartTrabalho"), QStringLiteral("Número")},
              {QStringLiteral("SerieTrabalho"), QStringLiteral("Série")},
              {QStringLiteral("UF"), QStringLiteral("UF")},
              {QStringLiteral("DtEmissao"), QStringLiteral("Emissão")}};
    // The fields edit the same four columns the grid shows, so a column renamed in one list must
    // be renamed in the other. UF is picked from the query's rows instead of being typed.
    d.fields = {{QStringLiteral("Número"), QStringLiteral("CartTrabalho"), DetailField::Kind::Text, 18},
                {QStringLiteral("Série"), QStringLiteral("SerieTrabalho"), DetailField::Kind::Text, 10},
                {QStringLiteral("UF"), QStringLiteral("UF"), DetailField::Kind::Lookup, 0,
                 QStringLiteral("SELECT UF FROM estados ORDER BY UF")},
                {QStringLiteral("Emissão"), QStringLiteral("DtEmissao"), DetailField::Kind::Date}};
    d.newCaption = QStringLiteral("Nova");
    d.keyField = QStringLiteral("CartTrabalho"); // "Deseja apagar realmente \"<número>\" ?"
    // A refused "Grava" keeps the card in edit with its reason shown, as "Fecha" does.
    d.buttons = {{QStringLiteral("Grava"), QStringLiteral("sButton13"), [](DetailTab &tab) { tab.post(); }}};
    c.size = {560, 300};
    return c;
}

// description() is static, so it can be called here while the base class is not yet constructed.
WorkCardsPanel::WorkCardsPanel(EmployeeRecord &record, QWidget *tab)
    : RecordPanel(description(), record, tab)
{
}
