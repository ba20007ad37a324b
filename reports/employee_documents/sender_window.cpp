#include "reports/employee_documents/sender_window.h"

#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/checks/leave_watch.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TForm6::TForm6(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm6"));
    setWindowTitle(QStringLiteral("Indicar Remetente e Destinatário"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    De = new QComboBox(this);
    Para = new QComboBox(this);
    De->setObjectName(QStringLiteral("De"));
    Para->setObjectName(QStringLiteral("Para"));
    Statement q(QStringLiteral("select Remetente from remetentes order by Remetente"));
    if (q.exec().ok())
        while (q.next()) {
            De->addItem(q.value(0).toString());
            Para->addItem(q.value(0).toString());
        }
    for (QComboBox *c : {De, Para}) {
        c->setMinimumContentsLength(30);
        c->setCurrentIndex(-1);
    }
    watchLeave(De, this, [this] { leftDe(); });
    watchLeave(Para, this, [this] { leftPara(); });
    form->addRow(QStringLiteral("De"), De);
    form->addRow(QStringLiteral("Para"), Para);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setAutoDefault(false);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // "OK" (`TForm6.sButton1Click`); Enter moves on (`TForm6.FormKeyPress`).
    connect(ok, &QPushButton::clicked, this, [this] {
        // A list chosen but never left still counts. "Para" is left by this click: its warning
        // comes before the form is printed, however the clerk left it (a check left for after the
        // click would find the window closed).
        leftDe();
        if (!m_paraLeft)
            leftPara();
        Destinatario = Para->currentText();
        accept();
    });
    connect(Para, &QComboBox::currentIndexChanged, this, [this] { m_paraLeft = false; });
    connect(Para, &QComboBox::editTextChanged, this, [this] { m_paraLeft = false; });
    EnterNavigation::install(this);
}

// Leaving "De" (`TForm6.DBLookupComboBox1Exit`) and "Para" (`TForm6.DBLookupComboBox2Exit`).
void TForm6::leftDe() { Remetente = De->currentText(); }

void TForm6::leftPara()
{
    m_paraLeft = true;
    if (!Para->currentText().isEmpty() && De->currentText() == Para->currentText())
        Dialogs::warning(QStringLiteral("Destinatário e remetentes são os mesmos"), this);
    Destinatario = Para->currentText();
}
