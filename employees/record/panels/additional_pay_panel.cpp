/*
 * Describes a panel over the TblAdicionais rows and keeps suggestions for its description edit.
 * The static description is built before the panel exists, so its handlers get the panel as an
 * argument and cast it back. Opening the panel runs a query over the adicionais table, and the
 * result reaches the edit through a string model shared with the completer.
 */
#include "employees/record/panels/additional_pay_panel.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"

#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

// Opened by `TForm1.sBitBtn5Click`; "Novo" `TForm1.sButton19Click`, "Exclui" `TForm1.sButton20Click`, "Fecha" `TForm1.sButton21Click`.
RecordPanelConfig AdditionalPayPanel::description()
{
    RecordPanelConfig c;
    DetailTabConfig &d = c.detail;
    d.objectName = QStringLiteral("PanelAdicionais");
    d.right = QStringLiteral("TabSheet3");
    d.title = QStringLiteral("Adicionais");
    d.dataset = QStringLiteral("TblAdicionais");
    d.grid = {{QStringLiteral("Descricao"), QStringLiteral("Descrição")},
              {QStringLiteral("Percentual"), QStringLiteral("Percentual")},
              {QStringLiteral("valor"), QStringLiteral("Valor")}};
    d.fields = {{QStringLiteral("Descrição"), QStringLiteral("Descricao"), DetailField::Kind::Text, 30},
                {QStringLiteral("Percentual"), QStringLiteral("Percentual"), DetailField::Kind::Money},
                {QStringLiteral("Valor"), QStringLiteral("valor"), DetailField::Kind::Money}};
    c.deleteQuestion = [](const Dataset &row) {
        return QStringLiteral("Deseja apagar o adicional \"%1\" ?").arg(row.value(QStringLiteral("Descricao")).toString());
    };
    // The cast is valid because the constructor below pairs this configuration with an
    // AdditionalPayPanel; another panel class must not reuse it.
    c.onOpen = [](RecordPanel &panel) { static_cast<AdditionalPayPanel &>(panel).fillDescriptions(); };
    c.size = {520, 280};
    return c;
}

AdditionalPayPanel::AdditionalPayPanel(EmployeeRecord &record, QWidget *tab)
    : RecordPanel(description(), record, tab)
{
    m_descriptions = new QStringListModel(this);
    auto *completer = new QCompleter(m_descriptions, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Unfiltered mode lists the full set of descriptions whatever is typed; the typed text only
    // moves the highlighted entry, matched without regard to case.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    if (auto *edit = qobject_cast<QLineEdit *>(editor(QStringLiteral("Descricao"))))
        edit->setCompleter(completer);
}

QStringList AdditionalPayPanel::descriptions() const
{
    return m_descriptions->stringList();
}

void AdditionalPayPanel::fillDescriptions()
{
    // NULL is left out, but an empty description would still be offered.
    Statement q(QStringLiteral("SELECT DISTINCT Descricao FROM adicionais WHERE Descricao IS NOT NULL ORDER BY Descricao"));
    if (!q.exec().ok())
        return; // the list keeps what it had
    QStringList items;
    while (q.next())
        items << q.value(0).toString();
    m_descriptions->setStringList(items);
}
