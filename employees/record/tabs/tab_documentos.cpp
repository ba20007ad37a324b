/*
 * Lays out one page of the employee record, from the work card to the FGTS data, through a
 * TabBuilder that ties each input to a column of the record's dataset. Two helpers go beyond plain
 * binding. One checks the CPF on leaving its field and warns without blocking. The other lists the
 * issuing bodies found in registro and writes a double-clicked one into the current row. The
 * picker writes through the dataset rather than the input, so it depends on the record being in
 * edit.
 */
#include "employees/record/tabs/tab_documentos.h"

#include "core/database/connection.h"
#include "employees/record/employee_record.h"
#include "employees/record/exit_watch.h"
#include "employees/record/panels/work_cards_panel.h"
#include "employees/record/tab_builder.h"
#include "employees/rules/cpf.h"
#include "employees/rules/record_rules.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/widgets/editors/masked_edit.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The page is built in reading order: each section() call heads the inputs added after it, and
// finish() comes once the last input is in. Widgets made here by hand get the tab or the panel as
// parent, so Qt deletes them with the page.
DocumentosTab::DocumentosTab(EmployeeRecord &record, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
{
    setObjectName(QStringLiteral("TabSheet2"));
    TabBuilder b(this, record);
    b.heading();
    b.section(QStringLiteral("Carteira de trabalho"));
    // The returned input is kept because withButton() needs it to place "Outras" beside it; the
    // same is done for the issuing body further down.
    QLineEdit *carteira = b.text(QStringLiteral("Número"), QStringLiteral("CartTrabalho"), 18);
    auto *outras = new QPushButton(QStringLiteral("Outras"), this);
    // Without this, a push button inside a dialog can become its default and be pressed by Enter
    // while the clerk is typing in another field.
    outras->setAutoDefault(false);
    b.withButton(carteira, outras);
    outrasCarteiras = new WorkCardsPanel(record, this);
    connect(outras, &QPushButton::clicked, outrasCarteiras, &RecordPanel::open);
    b.text(QStringLiteral("Série"), QStringLiteral("SerieTrabalho"), 10);
    b.lookup(QStringLiteral("UF"), QStringLiteral("UFCtps"), QStringLiteral("SELECT UF FROM estados ORDER BY UF"));
    b.date(QStringLiteral("Emissão"), QStringLiteral("emissaocarteira"));
    QLineEdit *orgao = b.text(QStringLiteral("Órgão Expedidor"), QStringLiteral("orgaoexpcarteira"), 7);
    auto *expedidores = new QToolButton(this);
    expedidores->setText(QStringLiteral("..."));
    b.withButton(orgao, expedidores);
    painelExpedidores = new QGroupBox(QStringLiteral("EXPEDIDORES"), this);
    auto *pl = new QVBoxLayout(painelExpedidores);
    listaExpedidores = new QListWidget(painelExpedidores);
    pl->addWidget(listaExpedidores);
    // Hidden until mostraExpedidores() has filled the list, so an empty picker is not on the page
    // at the start.
    painelExpedidores->hide();
    b.wide(painelExpedidores);
    // The issuing-body picker: its button (`TForm1.SpeedButton10Click`) and list (`TForm1.DBGrid16DblClick`).
    connect(expedidores, &QToolButton::clicked, this, &DocumentosTab::mostraExpedidores);
    // The lambda turns the clicked item into its text, which is all escolheExpedidor() needs; the
    // list keeps no key beside the name.
    connect(listaExpedidores, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { escolheExpedidor(item->text()); });
    b.section(QStringLiteral("Documentos"));
    // The pointer is kept as a member because cpfSaiu() reads the value back from this input and
    // the exit watch at the end of the constructor hangs on it.
    cpf = b.masked(QStringLiteral("CPF"), QStringLiteral("cic"), QStringLiteral("000.000.000-00"));
    b.text(QStringLiteral("Identidade"), QStringLiteral("identidade"), 15);
    b.date(QStringLiteral("Emissão RG"), QStringLiteral("DtEmitRG"));
    b.text(QStringLiteral("Título Eleitor"), QStringLiteral("titeleitoral"), 12);
    b.text(QStringLiteral("DV"), QStringLiteral("DVTitEleitor"), 2);
    b.text(QStringLiteral("Zona"), QStringLiteral("zona"), 4);
    b.text(QStringLiteral("Seção"), QStringLiteral("secao"), 4);
    b.text(QStringLiteral("PIS"), QStringLiteral("pis"), 18);
    b.date(QStringLiteral("Cadastro PIS"), QStringLiteral("datacadastrapis"));
    b.text(QStringLiteral("Banco PIS"), QStringLiteral("BancoPIS"), 4);
    b.text(QStringLiteral("Agência PIS"), QStringLiteral("AgenciaPIS"), 10);
    b.text(QStringLiteral("Endereço banco PIS"), QStringLiteral("EnderecoBcPIS"), 50, 2);
    b.text(QStringLiteral("Reservista"), QStringLiteral("reservista"), 12);
    b.text(QStringLiteral("Categoria reservista"), QStringLiteral("categoriareservista"), 5);
    b.text(QStringLiteral("Habilitação"), QStringLiteral("habilitacao"), 15);
    b.choice(QStringLiteral("Categoria"), QStringLiteral("categoria"), QStringList{"A", "B", "C", "D", "E"});
    b.date(QStringLiteral("Data habilitação"), QStringLiteral("datacarthabilitacao"));
    b.date(QStringLiteral("Validade"), QStringLiteral("validadehabilitacao"));
    b.text(QStringLiteral("Prontuário"), QStringLiteral("prontuario"), 18);
    b.text(QStringLiteral("CARTEIRA DE SAÚDE"), QStringLiteral("CarteiraSaude"), 20);
    b.text(QStringLiteral("E-mail"), QStringLiteral("Email"), 100, 2);
    b.section(QStringLiteral("Estrangeiro"));
    b.text(QStringLiteral("Identidade estrangeiro"), QStringLiteral("IdentEstrangeiro"), 15);
    b.date(QStringLiteral("Validade"), QStringLiteral("ValidaIdenestrang"));
    b.text(QStringLiteral("Tipo de visto"), QStringLiteral("TipoVisto"), 15);
    b.text(QStringLiteral("Carteira estrangeiro"), QStringLiteral("CartTrabEstrang"), 10);
    b.date(QStringLiteral("Expedição"), QStringLiteral("DtExpCTEstrang"));
    b.date(QStringLiteral("Validade"), QStringLiteral("ValidaCTEstrang"));
    b.section(QStringLiteral("Conselho regional"));
    b.suggest(QStringLiteral("Conselho"), QStringLiteral("ConselhoRegional"), QStringLiteral("registro"),
              QStringLiteral("ConselhoRegional"), 50);
    b.text(QStringLiteral("Registro"), QStringLiteral("RegistroConelho"), 15);
    b.section(QStringLiteral("Banco"));
    b.lookup(QStringLiteral("Banco"), QStringLiteral("Banco"), QStringLiteral("SELECT DISTINCT Banco FROM bancos ORDER BY Banco"));
    b.text(QStringLiteral("Agência"), QStringLiteral("Agencia"), 8);
    b.text(QStringLiteral("Conta"), QStringLiteral("ContaCorrente"), 12);
    // Each pair is the caption shown and the code that goes with it: choosing "Poupança" stands
    // for "P" in ContaCCPoupe.
    b.choice(QStringLiteral("Tipo de conta"), QStringLiteral("ContaCCPoupe"),
             QList<ChoiceCombo::Item>{{QStringLiteral("Salário"), QStringLiteral("S")},
                                      {QStringLiteral("Conta corrente"), QStringLiteral("C")},
                                      {QStringLiteral("Poupança"), QStringLiteral("P")}});
    b.shown(QStringLiteral("Endereço do banco"), QStringLiteral("EndereBanco"), 2);
    b.section(QStringLiteral("FGTS"));
    // Here the caption and the code differ: "S" goes with "1" and "N" with "0", so code reading
    // Optante must compare with the digits and not with the letters.
    b.choice(QStringLiteral("Optante"), QStringLiteral("Optante"),
             QList<ChoiceCombo::Item>{{QStringLiteral("S"), QStringLiteral("1")}, {QStringLiteral("N"), QStringLiteral("0")}});
    b.date(QStringLiteral("Data opção"), QStringLiteral("DataOpcao"));
    b.date(QStringLiteral("Retratação"), QStringLiteral("DataRetratacao"));
    b.text(QStringLiteral("Banco depositário"), QStringLiteral("BancoDepositoFGTS"), 50);
    b.text(QStringLiteral("Agência"), QStringLiteral("AgFGTS"), 8);
    b.text(QStringLiteral("Praça"), QStringLiteral("PracaFGTS"), 30);
    b.finish();

    onExit(cpf, this, [this] { cpfSaiu(); });
}

// An empty CPF is accepted without a message, since the field may be left blank. Only the Invalid
// result warns, and any other result of ValidaCPF passes silently. Nothing is changed or refused
// here, so an invalid number can still be posted as far as this check goes.
void DocumentosTab::cpfSaiu()
{
    const QString cic = cpf->value().toString();
    if (cic.isEmpty())
        return;
    if (ValidaCPF(cic) == CpfCheck::Invalid)
        Dialogs::information(QStringLiteral("CPF é inválido"), this);
}

// The list is read afresh at each click, so bodies recorded since the last opening appear. It is
// emptied before the query: after a failed read no old names remain, and the panel's visibility is
// left as it was.
void DocumentosTab::mostraExpedidores()
{
    listaExpedidores->clear();
    Statement q(QStringLiteral("SELECT DISTINCT orgaoexpcarteira FROM registro ORDER BY orgaoexpcarteira"));
    if (DbError e = q.exec(); !e.ok()) {
        Dialogs::warning(QStringLiteral("Os órgãos expedidores não puderam ser lidos: %1")
                             .arg(errorText(e)),
                         this);
        return;
    }
    // Blank values are skipped because choosing one would clear the field. Rows holding "SSP",
    // "SSP" and a blank give a single "SSP" entry, DISTINCT having merged the equal ones.
    while (q.next())
            if (!q.value(0).toString().isEmpty())
                listaExpedidores->addItem(q.value(0).toString());
    painelExpedidores->show();
}

void DocumentosTab::escolheExpedidor(const QString &orgao)
{
    // Outside edit the double click does nothing and the panel stays open, so the clerk can put
    // the row in edit and choose again. The panel closes once the value has been set.
    Dataset &d = m_record.dataset();
    if (!d.isEditing())
        return;
    d.setValue(QStringLiteral("orgaoexpcarteira"), orgao);
    painelExpedidores->hide();
}
