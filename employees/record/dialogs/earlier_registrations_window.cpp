#include "employees/record/dialogs/earlier_registrations_window.h"

#include "core/data/data_module.h"
#include "employees/photo/photo_view.h"
#include "employees/record/employee_record.h"
#include "employees/record/exit_watch.h"
#include "employees/record/tabs/detail_tab.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

DetailTabConfig entriesDescription()
{
    DetailTabConfig c;
    c.objectName = QStringLiteral("OutrosRegistros");
    c.right = QStringLiteral("TabSheet4"); // opened from tab "Admissionais"
    c.dataset = QStringLiteral("TblOutrosReg");
    c.grid = {{QStringLiteral("Registro"), QStringLiteral("Registro")},
              {QStringLiteral("DataAdmite"), QStringLiteral("Dt Admissão")},
              {QStringLiteral("DataDesliga"), QStringLiteral("Dt Desligtº")},
              {QStringLiteral("Cargo"), QStringLiteral("Cargo")}};
    c.fields = {{QStringLiteral("Registro"), QStringLiteral("Registro"), DetailField::Kind::Text, 8},
                {QStringLiteral("Dt admissão"), QStringLiteral("DataAdmite"), DetailField::Kind::Date},
                {QStringLiteral("Dt demissão"), QStringLiteral("DataDesliga"), DetailField::Kind::Date},
                {QStringLiteral("Cargo"), QStringLiteral("Cargo"), DetailField::Kind::Text, 50}};
    c.newCaption = QStringLiteral("Nova");
    c.keyField = QStringLiteral("Registro");
    return c;
}

} // namespace

TForm34::TForm34(EmployeeRecord &record, QWidget *parent)
    : QDialog(parent)
    , m_record(record)
{
    setObjectName(QStringLiteral("TForm34"));
    setWindowTitle(QStringLiteral("Outros registros do empregado"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *photo = new PhotoView(this);
    photo->showPhoto(record.dataset().value(QStringLiteral("Fotografia")).toByteArray());
    top->addWidget(photo, 0, Qt::AlignTop);
    m_entries = new DetailTab(entriesDescription(), record, this);
    top->addWidget(m_entries, 1);
    layout->addLayout(top);
    resize(760, 480);

    for (const auto &[caption, name, action] :
         {std::tuple<QString, QString, std::function<void()>>{QStringLiteral("Grava"), QStringLiteral("sButton2"),
                                                              [this] { m_entries->post(); }},
          {QStringLiteral("Atualiza"), QStringLiteral("sButton4"), [this] { atualiza(); }},
          {QStringLiteral("Fecha"), QStringLiteral("sButton5"), [this] { fecha(); }}}) {
        QPushButton *b = m_entries->addButton(caption);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, action);
    }
    for (const char *field : {"Registro", "Cargo"}) {
        QWidget *w = m_entries->editor(QLatin1String(field));
        onEnter(w, this, [this] { registroEntrou(); });
        onExit(w, this, [this] { registroSaiu(); });
    }
    EnterNavigation::install(this);
}

QLineEdit *TForm34::registro() const
{
    return qobject_cast<QLineEdit *>(m_entries->editor(QStringLiteral("Registro")));
}

void TForm34::registroEntrou()
{
    m_entries->attach();
    m_remembered = m_entries->dataset()->value(QStringLiteral("Registro")).toString();
}

void TForm34::registroSaiu()
{
    Dataset &d = *m_entries->dataset();
    QLineEdit *edit = registro();
    QString number = edit->text();
    if (number.size() < 8) {
        if (!d.isEditing() && !d.edit().ok())
            return;
        number = number.rightJustified(8, QLatin1Char('0'));
        edit->setText(number);
        d.setValue(QStringLiteral("Registro"), number);
    }
    if (number == m_remembered || number.isEmpty() || !d.isEditing())
        return;
    m_remembered = number;
    const DbError e = d.post();
    if (e.kind == DbError::Kind::Duplicate) {
        // The number is on the list already: that entry is the one to see and change.
        d.cancel();
        d.locate(QStringLiteral("Matricula;Empresa;Registro"), {m_record.numero(), m_record.empresa(), number});
    } else if (!e.ok()) {
        Dialogs::warning(e.message, this);
        return;
    }
    (void)d.edit();
}

bool TForm34::atualiza()
{
    Dataset &d = *m_entries->dataset();
    m_entries->attach();
    if (!m_entries->post())
        return false;
    if (d.isEmpty())
        return true;
    // The earlier number may be of any company: the earlier registration keeps none. Only a row
    // of this same person is taken: the same CPF on both rows. A row of the same name where
    // either row has no CPF may be a namesake: its data are copied only when the clerk, seeing
    // them, says it is this person. Another employee who holds the number now is no earlier
    // registration of this one.
    const QString cpf = m_record.dataset().value(QStringLiteral("cic")).toString().trimmed();
    const QString nome = m_record.dataset().value(QStringLiteral("funcionario")).toString().trimmed();
    Statement q(QStringLiteral("SELECT admissao, DtDesligamento, cargo, Empresa, cic, funcionario FROM registro "
                               "WHERE numero = :qNum"));
    GravacaoEmLote batch;
    const int keep = d.row();
    for (bool more = d.first(); more && !d.eof(); more = d.next()) {
        q.bind(QStringLiteral("qNum"), d.value(QStringLiteral("Registro")));
        if (const DbError e = q.exec(); !e.ok()) {
            batch.conta(e);
            continue;
        }
        // The row of the same CPF wins over one of the same name, wherever it comes.
        QVariantList byCpf, byName;
        while (byCpf.isEmpty() && q.next()) {
            const QString otherCpf = q.value(4).toString().trimmed();
            QVariantList row;
            for (int c = 0; c < 4; ++c)
                row << q.value(c);
            if (!cpf.isEmpty() && otherCpf == cpf)
                byCpf = row;
            else if (byName.isEmpty() && (cpf.isEmpty() || otherCpf.isEmpty()) && q.value(5).toString().trimmed() == nome)
                byName = row;
        }
        const QVariantList found = byCpf.isEmpty() ? byName : byCpf;
        if (found.isEmpty())
            continue;
        // What the clerk typed on the entry stays; only the empty fields are filled.
        const auto empty = [&d](const char *field) { return d.value(QLatin1String(field)).toString().isEmpty(); };
        QVariantMap values;
        if (!found[0].isNull() && empty("DataAdmite"))
            values.insert(QStringLiteral("DataAdmite"), found[0].toDate());
        if (!found[1].isNull() && empty("DataDesliga"))
            values.insert(QStringLiteral("DataDesliga"), found[1].toDate());
        if (!found[2].toString().isEmpty() && empty("Cargo"))
            values.insert(QStringLiteral("Cargo"), found[2].toString());
        bool changed = false;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            changed = changed || d.value(it.key()) != it.value();
        // An entry already up to date is not posted again.
        if (!changed)
            continue;
        if (byCpf.isEmpty() && !sameByName(d.value(QStringLiteral("Registro")).toString(), found))
            continue;
        if (const DbError e = d.edit(); !e.ok()) {
            batch.conta(e);
            continue;
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            d.setValue(it.key(), it.value());
        batch.grava(d);
    }
    if (keep >= 0)
        d.setRow(keep);
    batch.informa(this);
    return batch.recusados() == 0;
}

bool TForm34::sameByName(const QString &registro, const QVariantList &row)
{
    const QString key = registro + QLatin1Char('\n') + row.value(3).toString();
    if (m_declined.contains(key))
        return false;
    const auto date = [](const QVariant &v) {
        return v.isNull() ? QStringLiteral("(sem data)") : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    };
    const QString text =
        QStringLiteral("O registro %1 foi encontrado só pelo nome, sem CPF que confirme ser deste empregado:\n\n"
                       "Empresa: %2\nAdmissão: %3\nDemissão: %4\nCargo: %5\n\n"
                       "É o mesmo empregado? Copiar estes dados para o registro anterior?")
            .arg(registro, row.value(3).toString(), date(row.value(0)), date(row.value(1)), row.value(2).toString());
    if (Dialogs::confirm(text, this, false))
        return true;
    // Not asked again while the window is open ("Fecha" refreshes once more).
    m_declined.insert(key);
    return false;
}

void TForm34::fecha()
{
    if (!atualiza())
        return;
    m_closing = true;
    close();
}

void TForm34::closeEvent(QCloseEvent *event)
{
    // Closing by the title bar is "Fecha" too: nothing typed is left behind unposted.
    if (!m_closing && !atualiza()) {
        event->ignore();
        return;
    }
    m_closing = false;
    QDialog::closeEvent(event);
}
