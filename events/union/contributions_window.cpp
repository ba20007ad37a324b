/*
 * Lets the clerk walk through and edit the current employee's union contributions directly on the
 * data module's shared dataset. The constructor opens that dataset, builds the editors and ties
 * them to columns through a DatasetBinder. Moving to another row, adding one and applying the
 * raise go through postRow first and stop when it returns false. Ver then refreshes what depends
 * on the row: the agreement panel and the list of unions. Closing passes through done, which may
 * keep the window open.
 */
#include "events/union/contributions_window.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "employees/photo/photo_view.h"
#include "events/forms/employee_opener.h"
#include "events/forms/employee_rows.h"
#include "events/union/agreement_raise.h"
#include "events/union/contribution_types.h"
#include "events/union/union_amounts.h"
#include "platform/base/dialogs.h"
#include "platform/base/period_text.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/row_closing.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/checks/event_watch.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/masked_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

Dataset &contribuicoes()
{
    return *DM().TblSindical;
}

Dataset &registro()
{
    return *DM().TblRegistro;
}

// The type list shows "code description" and stores the code.
BindAdapter codeAdapter()
{
    BindAdapter a;
    a.read = [](QWidget *w) { return static_cast<QComboBox *>(w)->currentData(); };
    a.write = [](QWidget *w, const QVariant &v) {
        auto *c = static_cast<QComboBox *>(w);
        // findData gives -1 for a code absent from the list, which leaves the combo without a
        // selection rather than on some other type.
        c->setCurrentIndex(c->findData(v.toString()));
    };
    a.watch = [](QWidget *w, std::function<void()> edited, std::function<void()> committed) {
        // activated is sent for a choice by the user and not for setCurrentIndex, so the write
        // above does not come back as an edit. A choice is complete at once, hence both callbacks
        // together.
        QObject::connect(static_cast<QComboBox *>(w), qOverload<int>(&QComboBox::activated), w,
                         [edited, committed] {
                             edited();
                             committed();
                         });
    };
    return a;
}

} // namespace

TForm19::TForm19(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Registro de Contribuições Sindicais"));
    // A failed opening is reported and construction goes on, so the handlers below may meet a
    // dataset without rows.
    if (DbError e = contribuicoes().openFresh(); !e.ok())
        Dialogs::warning(errorText(e), this);
    m_binder = new DatasetBinder(&contribuicoes(), this);
    auto *v = new QVBoxLayout(this);
    auto *emp = new QLabel(QStringLiteral("%1 - %2").arg(registro().value(QStringLiteral("numero")).toString(),
                                                        registro().value(QStringLiteral("funcionario")).toString()),
                           this);
    auto *who = new QHBoxLayout;
    who->addWidget(emp, 1);
    who->addWidget(PhotoView::ofCurrentEmployee(this));
    v->addLayout(who);
    auto *form = new QFormLayout;
    referencia = new QLineEdit(this);
    TextRoom::limit(referencia, 5); // MM/AA or AAAA: the column keeps five characters
    referencia->setToolTip(QStringLiteral("Informe MM/AA ou AAAA"));
    m_binder->bind(referencia, QStringLiteral("Referencia"));
    form->addRow(QStringLiteral("Referência"), referencia);
    tipo = new QComboBox(this);
    for (const ContributionTypes::Type &t : ContributionTypes::all())
        tipo->addItem(t.tipo + QLatin1Char(' ') + t.descricao, t.tipo);
    m_binder->bind(tipo, QStringLiteral("Tipo"), codeAdapter());
    form->addRow(QStringLiteral("Tipo"), tipo);
    sindicato = new QComboBox(this);
    // Editable, so that a union not yet in any stored contribution can be typed. The items come
    // from Ver, called at the end of the constructor.
    sindicato->setEditable(true);
    TextRoom::limit(sindicato, 50);
    m_binder->bind(sindicato, QStringLiteral("Sindicato"));
    form->addRow(QStringLiteral("Sindicato"), sindicato);
    auto *moeda = new QComboBox(this);
    Statement moedas(QStringLiteral("select Sigla from moeda order by Sigla"));
    if (moedas.exec().ok())
        while (moedas.next())
            moeda->addItem(moedas.value(0).toString());
    m_binder->bind(moeda, QStringLiteral("Moeda"));
    form->addRow(QStringLiteral("Moeda"), moeda);
    valor = new MoneyEdit(this);
    valor->setDecimals(4);
    m_binder->bind(valor, QStringLiteral("Valor"));
    form->addRow(QStringLiteral("Valor"), valor);
    auto *dataGuia = new DateEdit(this), *dataPagto = new DateEdit(this);
    m_binder->bind(dataGuia, QStringLiteral("DataGuia"));
    m_binder->bind(dataPagto, QStringLiteral("DataPagto"));
    form->addRow(QStringLiteral("Data da guia"), dataGuia);
    form->addRow(QStringLiteral("Data do pagto"), dataPagto);
    v->addLayout(form);

    acordo = new QGroupBox(QStringLiteral("Dissídio coletivo"), this);
    auto *af = new QFormLayout(acordo);
    percentual = new MoneyEdit(acordo);
    m_binder->bind(percentual, QStringLiteral("Percentual"));
    af->addRow(QStringLiteral("Contribuição (%)"), percentual);
    auto *dissidio = new MaskedEdit(QStringLiteral("99/9999;_"), acordo);
    dissidio->setObjectName(QStringLiteral("Dissidio"));
    // A month typed in part would be kept as "03/20  ", a month no one can read back.
    dissidio->setCheck([](const QString &v) { return monthYearRefusal(v); });
    m_binder->bind(dissidio, QStringLiteral("Dissidio"));
    af->addRow(QStringLiteral("Dissídio coletivo (mm/aaaa)"), dissidio);
    auto *reajusteSalarial = new MoneyEdit(acordo);
    m_binder->bind(reajusteSalarial, QStringLiteral("ReajusteSalarial"));
    af->addRow(QStringLiteral("Reajuste salarial (%)"), reajusteSalarial);
    auto *estabDe = new DateEdit(acordo), *estabAte = new DateEdit(acordo);
    m_binder->bind(estabDe, QStringLiteral("EstabilidadeDe"));
    m_binder->bind(estabAte, QStringLiteral("EstabilidadeAte"));
    auto *estab = new QHBoxLayout;
    estab->addWidget(estabDe);
    estab->addWidget(new QLabel(QStringLiteral("a"), acordo));
    estab->addWidget(estabAte);
    af->addRow(QStringLiteral("Estabilidade"), estab);
    auto *estabFerias = new QSpinBox(acordo);
    estabFerias->setRange(0, 999);
    m_binder->bind(estabFerias, QStringLiteral("EstabFerias"));
    af->addRow(QStringLiteral("Estabilidade férias (dias)"), estabFerias);
    reajuste = new QPushButton(QStringLiteral("Gera Reajuste referente a este dissídio"), acordo);
    reajuste->setToolTip(QStringLiteral("Reajusta o salário do empregado de acordo com o percentual de reajuste."));
    af->addRow(reajuste);
    v->addWidget(acordo);
    auto *obs = new QPlainTextEdit(this);
    obs->setMaximumHeight(50);
    m_binder->bind(obs, QStringLiteral("Observacao"));
    v->addWidget(new QLabel(QStringLiteral("Observações"), this));
    v->addWidget(obs);

    auto *buttons = new QHBoxLayout;
    auto *prior = new QPushButton(QStringLiteral("<<"), this);
    auto *next = new QPushButton(QStringLiteral(">>"), this);
    auto *novoButton = new QPushButton(QStringLiteral("Novo"), this);
    auto *excluiButton = new QPushButton(QStringLiteral("Exclui"), this);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    for (QPushButton *b : {prior, next, novoButton, excluiButton, fecha})
        buttons->addWidget(b);
    v->addLayout(buttons);
    // The row is posted before the cursor moves; if that fails the cursor stays where it is. Rows
    // count from 0, so at row 0 the clerk gets the message instead of a move. Ver runs in both
    // cases, since the posting may have brought a new union name.
    connect(prior, &QPushButton::clicked, this, [this] {
        if (!postRow())
            return;
        if (contribuicoes().bof() || contribuicoes().row() <= 0)
            Dialogs::information(QStringLiteral("Registro inicial"), this);
        else
            contribuicoes().prior();
        Ver();
    });
    connect(next, &QPushButton::clicked, this, [this] {
        if (!postRow())
            return;
        // With three rows the last is row 2, and 2 >= 3 - 1 gives the message. An empty dataset
        // compares with -1, so it gets the message too.
        if (contribuicoes().row() >= contribuicoes().recordCount() - 1)
            Dialogs::information(QStringLiteral("Final dos registros"), this);
        else
            contribuicoes().next();
        Ver();
    });
    connect(novoButton, &QPushButton::clicked, this, &TForm19::novo);
    connect(excluiButton, &QPushButton::clicked, this, &TForm19::exclui);
    connect(fecha, &QPushButton::clicked, this, &QDialog::close);
    connect(reajuste, &QPushButton::clicked, this, &TForm19::sButton6Click);
    connect(tipo, qOverload<int>(&QComboBox::activated), this, [this] { Ver(); });
    watchFocusOut(tipo, [this] { Ver(); });
    // Done on leaving the field and not at each key: DBEdit5Exit fills Valor once, so the 1 typed
    // on the way to 15 would already have fixed the amount.
    watchFocusOut(percentual, [this] { DBEdit5Exit(); });
    watchFocusOut(sindicato, [this] { Ver(); });
    EnterNavigation::install(this);
    Ver();
}

TForm19::~TForm19() = default;

// `TForm19.Ver`.
void TForm19::Ver()
{
    // Either source is enough: the dataset covers a row just reached, the combo a choice that has
    // not arrived in the dataset. The panel hides when neither holds "A".
    acordo->setVisible(contribuicoes().value(QStringLiteral("Tipo")).toString() == QLatin1String("A") ||
                       tipo->currentData().toString() == QLatin1String("A"));
    // Refilling would lose the union shown, because clear empties the field and the first item
    // added to an empty combo becomes current. The text is kept and put back, with the combo's
    // signals blocked so that none of this is announced as a choice. Being editable, the combo
    // also takes back a name the list lacks.
    const QString text = sindicato->currentText();
    sindicato->blockSignals(true);
    sindicato->clear();
    Statement q(QStringLiteral("select distinct(Sindicato) from contribsindicais order by sindicato"));
    if (q.exec().ok())
        while (q.next())
            sindicato->addItem(q.value(0).toString());
    sindicato->setCurrentText(text);
    sindicato->blockSignals(false);
}

// `TForm19.DBEdit5Exit`.
void TForm19::DBEdit5Exit()
{
    (void)m_binder->submit();
    // The submit above brings the percentage just typed into the dataset, where the calculation
    // reads it. With no row, and none being added, there is nothing to fill.
    Dataset &d = contribuicoes();
    if (d.isEmpty() && !d.isEditing())
        return;
    // A zero is not null, so it stays, and so does an amount derived earlier when the percentage
    // is changed afterwards.
    const QVariant atual = d.value(QStringLiteral("Valor"));
    if (atual.isValid() && !atual.isNull())
        return;
    if (!d.isEditing() && !d.edit().ok())
        return;
    // With a Percentual of 1.5 and a salary of 2000.00, Valor becomes 30.
    d.setValue(QStringLiteral("Valor"),
               UnionAmounts::valorDoPercentual(d.value(QStringLiteral("Percentual")).toDouble(),
                                               registro().value(QStringLiteral("salario")).toDouble()));
}

// `TForm19.sButton6Click`.
void TForm19::sButton6Click()
{
    // Posted first, so that the month and percentage read below are those on screen and no raise
    // is applied from a row that could not be saved.
    if (!postRow())
        return;
    const Dataset &d = contribuicoes();
    const QString message = aplicaReajusteDissidio(registro(), d.value(QStringLiteral("Dissidio")).toString(),
                                                   d.value(QStringLiteral("ReajusteSalarial")).toDouble());
    if (!message.isEmpty())
        Dialogs::information(message, this);
}

void TForm19::novo()
{
    if (!postRow())
        return;
    Dataset &d = contribuicoes();
    if (!appendEmployeeRow(d, this))
        return;
    // Must follow the append, or the type would be written over the row the clerk was on.
    d.setValue(QStringLiteral("Tipo"), QStringLiteral("S"));
    referencia->setFocus();
    Ver();
}

void TForm19::exclui()
{
    // The question is passed as a function, so its text is built from the current row's Referencia
    // when the helper calls for it. Ver runs when the helper returns true, because another row is
    // then current.
    Dataset &d = contribuicoes();
    if (removeAfterAsking(d, [&d] { return removeQuestion(d.value(QStringLiteral("Referencia")).toString()); }, this))
        Ver();
}

bool TForm19::postRow()
{
    return postEditedRow(*m_binder, contribuicoes(), this);
}

void TForm19::done(int result)
{
    // Fecha and Esc both arrive here through QDialog::reject. Returning without calling
    // QDialog::done leaves the window open.
    if (!postOrDiscardOnClose(*m_binder, contribuicoes(), QStringLiteral("A contribuição não foi gravada"), this))
        return;
    QDialog::done(result);
}

namespace UnionWindows {

void registraTForm19()
{
    // Registered as an employee opener, unlike the windows registraJanelas passes straight to
    // Commands, because this one works on the current employee's record.
    registerEmployeeOpener(QStringLiteral("TForm19"), [] { Commands::openModal<TForm19>(); });
}

} // namespace UnionWindows
