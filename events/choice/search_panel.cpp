/*
 * Shows a search box over a grid and runs the caller's statement again at each change of the text.
 * The rows are held twice in the same order, as raw values in `m_rows` and as text in the model,
 * so a grid row number is also an index into `m_rows`. A double click hides the panel and sends
 * the raw values through `picked`.
 */
#include "events/choice/search_panel.h"

#include "employees/pickers/search_text.h"
#include "platform/base/cp1252.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/text/like_pattern.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

SearchPanel::SearchPanel(const QString &title, const QString &sql, const QStringList &captions, QWidget *parent)
    : QGroupBox(title, parent), m_sql(sql)
{
    auto *layout = new QVBoxLayout(this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("TextoBusca"));
    layout->addWidget(m_text);
    m_grid = new QTableView(this);
    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels(captions);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setMaximumHeight(150);
    layout->addWidget(m_grid);
    auto *close = new QPushButton(QStringLiteral("Fecha"), this);
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_text, &QLineEdit::textChanged, this, &SearchPanel::search);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // The index is checked before `m_rows.at`, which must not be called out of range.
        if (i.row() >= 0 && i.row() < m_rows.size()) {
            hide();
            emit picked(m_rows.at(i.row()));
        }
    });
}

QString SearchPanel::pattern(const QString &typed)
{
    return LikePattern::containing(Cp1252::upper(typed));
}

int SearchPanel::rowCount() const
{
    return int(m_rows.size());
}

// An index out of range gives an empty list.
QVariantList SearchPanel::row(int index) const
{
    return m_rows.value(index);
}

void SearchPanel::search()
{
    // Both copies are emptied before anything can return early, so a refused text or a failed
    // query leaves no rows of the previous search behind.
    m_rows.clear();
    m_model->removeRows(0, m_model->rowCount());
    // The caption of the second column goes along with the text, so the order of `captions`
    // matters here.
    if (!SearchText::accept(m_text, m_model->headerData(1, Qt::Horizontal).toString(), this))
        return;
    Statement s(m_sql);
    // Typing "sou" binds "%SOU%", which finds the piece anywhere in the name.
    s.bind(QStringLiteral("descreve"), pattern(m_text->text()));
    // A failed look-up leaves the list empty, and says why: an empty list alone reads as "nothing found".
    if (const DbError e = s.exec(); !e.ok()) {
        Dialogs::warning(QStringLiteral("A consulta não pôde ser feita:\n%1").arg(errorText(e)), this);
        return;
    }
    while (s.next()) {
        QVariantList values;
        QList<QStandardItem *> items;
        for (int c = 0; c < s.columnCount(); ++c) {
            // The value keeps its database type for whoever receives the row, while the grid gets
            // its text form.
            values << s.value(c);
            items << new QStandardItem(s.value(c).toString());
        }
        m_rows << values;
        // The model takes ownership of the items, and `removeRows` deletes them at the next
        // search.
        m_model->appendRow(items);
    }
}
