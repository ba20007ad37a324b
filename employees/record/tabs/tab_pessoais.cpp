/*
 * Lays out the employee's personal data and keeps dependent fields consistent with two answers,
 * the nationality and whether there is a disability. Most editors come from TabBuilder, while the
 * disability group is built and bound by hand. Choosing a value or leaving one of the two editors
 * submits the typed values and then clears the fields that no longer apply. habilitaDeficiencia is
 * the common end of three paths: the user's answer, a change of employee and a signal from
 * DerivedValues.
 */
#include "employees/record/tabs/tab_pessoais.h"

#include "employees/derived/derived_values.h"
#include "employees/record/employee_record.h"
#include "employees/record/exit_watch.h"
#include "employees/record/panels/alimony_panel.h"
#include "employees/record/panels/beneficiaries_panel.h"
#include "employees/record/tab_builder.h"
#include "employees/rules/record_rules.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/widgets/choices/radio_choice.h"
#include "platform/widgets/choices/suggestion_combo.h"
#include "platform/widgets/editors/rich_text_edit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Fields are added in the order in which they appear, so moving a call moves its field. Widgets
// built by hand enter the same sequence through wide, and finish comes after the last of them. The
// signals are connected at the end, once the editors they refer to exist.
PessoaisTab::PessoaisTab(EmployeeRecord &record, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
{
    setObjectName(QStringLiteral("TabSheet1"));
    TabBuilder b(this, record);
    b.name(); // the name first on this tab
    b.number();
    b.admission();
    b.leaving();
    b.photo(true);
    b.text(QStringLiteral("Pai"), QStringLiteral("pai"), 50, 2);
    b.choice(QStringLiteral("Nacionalidade pai"), QStringLiteral("NacionalidadePai"), Listas::nacionalidades());
    b.text(QStringLiteral("Mãe"), QStringLiteral("mae"), 50, 2);
    b.choice(QStringLiteral("Nacionalidade mãe"), QStringLiteral("NacionalidadeMae"), Listas::nacionalidades());
    b.section(QStringLiteral("Endereço"));
    b.text(QStringLiteral("Endereço"), QStringLiteral("endereco"), 50);
    b.integer(QStringLiteral("Número"), QStringLiteral("numcasa"));
    b.text(QStringLiteral("Complemento"), QStringLiteral("Complemento"), 20);
    b.text(QStringLiteral("Bairro"), QStringLiteral("bairro"), 50);
    // The suggestions come from a fixed list, so the table and column arguments stay empty.
    b.suggest(QStringLiteral("Cidade"), QStringLiteral("cidade"), QString(), QString(), 50, Listas::cidadesRJ());
    b.lookup(QStringLiteral("UF"), QStringLiteral("Estado"), QStringLiteral("SELECT UF FROM estados ORDER BY UF"));
    b.text(QStringLiteral("CEP"), QStringLiteral("cep"), 9);
    b.text(QStringLiteral("Telefone"), QStringLiteral("telefone"), 25);
    b.choice(QStringLiteral("Tipo telefone"), QStringLiteral("TipoTelefone"),
             QStringList{QStringLiteral("PRÓPRIO"), QStringLiteral("ALUGADO"), QStringLiteral("CEDIDO")});
    b.text(QStringLiteral("Celular"), QStringLiteral("Celular"), 20);
    b.choice(QStringLiteral("Tipo casa"), QStringLiteral("tipocasa"),
             QStringList{QStringLiteral("Própria"), QStringLiteral("Alugada"), QStringLiteral("Da família")});
    b.integer(QStringLiteral("Tempo na casa"), QStringLiteral("temporeside"));
    b.section(QStringLiteral("Nascimento e nacionalidade"));
    b.date(QStringLiteral("Nascimento"), QStringLiteral("dtnascimento"));
    b.shown(QStringLiteral("Idade"), QStringLiteral("Idade"));
    b.choice(QStringLiteral("Naturalidade (UF)"), QStringLiteral("naturalidade"), Listas::ufs());
    // Here a table and a column are named and no fixed list is given, the reverse of "Cidade"
    // above.
    b.suggest(QStringLiteral("Cidade natal"), QStringLiteral("CidadeNatural"), QStringLiteral("registro"),
              QStringLiteral("CidadeNatural"), 50);
    // Kept in a member because the connections at the end of the constructor need it. The fields
    // from "Chegada ao Brasil" to "Quantos" depend on its value and are cleared by
    // nacionalidadeSaiu.
    nacionalidade = b.suggest(QStringLiteral("Nacionalidade"), QStringLiteral("nacionalidade"), QString(), QString(), 24,
                              Listas::nacionalidades());
    b.date(QStringLiteral("Chegada ao Brasil"), QStringLiteral("chegada"));
    // Each pair is the caption followed by the stored code, so "Sim" is saved as "S".
    const QList<ChoiceCombo::Item> naoSim{{QStringLiteral("Não"), QStringLiteral("N")}, {QStringLiteral("Sim"), QStringLiteral("S")}};
    b.choice(QStringLiteral("Naturalizado"), QStringLiteral("Naturalizado"), naoSim);
    b.choice(QStringLiteral("Cônjuge brasileiro"), QStringLiteral("CasadoBrasileira"), naoSim);
    b.choice(QStringLiteral("Filhos brasileiros"), QStringLiteral("Filhosbrasileiros"), naoSim);
    b.integer(QStringLiteral("Quantos"), QStringLiteral("QuantosFilhosBras"));
    b.section(QStringLiteral("Família"));
    b.choice(QStringLiteral("Sexo"), QStringLiteral("sexo"), QStringList{QStringLiteral("M"), QStringLiteral("F")});
    b.choice(QStringLiteral("Cor"), QStringLiteral("cor"),
             QStringList{QStringLiteral("Branca"), QStringLiteral("Parda"), QStringLiteral("Negra"), QStringLiteral("Indígena")});
    b.choice(QStringLiteral("Estado civil"), QStringLiteral("estadocivil"),
             QStringList{QStringLiteral("Casado (a)"), QStringLiteral("Divorc. "), QStringLiteral("Solteiro (a)"),
                         QStringLiteral("União estável"), QStringLiteral("Viúvo (a)")});
    b.choice(QStringLiteral("Regime casamento"), QStringLiteral("regimecasamento"),
             QStringList{QStringLiteral("Parcial de bens"), QStringLiteral("Separação de bens"), QStringLiteral("Total de bens")});
    b.text(QStringLiteral("Cônjuge"), QStringLiteral("esposa"), 35);
    b.masked(QStringLiteral("CPF cônjuge"), QStringLiteral("cpfesposa"), QStringLiteral("000.000.000-00"));
    b.integer(QStringLiteral("Nº filhos SF"), QStringLiteral("numerofilhos"));
    b.integer(QStringLiteral("Nº  Dep.  IR"), QStringLiteral("dependentes"));
    // The two buttons share one widget with no margins, so that they take a single full row and
    // line up with the fields around them.
    auto *familyPanels = new QWidget(this);
    auto *fl = new QHBoxLayout(familyPanels);
    fl->setContentsMargins(0, 0, 0, 0);
    auto *beneficiariosButton = new QPushButton(QStringLiteral("Beneficiários"), familyPanels);
    auto *pensaoButton = new QPushButton(QStringLiteral("Pensão Alimentícia"), familyPanels);
    fl->addWidget(beneficiariosButton);
    fl->addWidget(pensaoButton);
    fl->addStretch();
    b.wide(familyPanels);
    // The panels are children of the tab and are deleted with it. Both are opened through the slot
    // of their common base, RecordPanel.
    beneficiarios = new BeneficiariesPanel(record, this);
    pensao = new AlimonyPanel(record, this);
    connect(beneficiariosButton, &QPushButton::clicked, beneficiarios, &RecordPanel::open);
    connect(pensaoButton, &QPushButton::clicked, pensao, &RecordPanel::open);
    b.section(QStringLiteral("Características"));
    b.choice(QStringLiteral("Grupo sangüíneo"), QStringLiteral("gruposangue"),
             QStringList{"A-", "A+", "AB-", "AB+", "B-", "B+", "O-", "O+"});
    b.choice(QStringLiteral("Óculos"), QStringLiteral("Oculos"), QStringList{QStringLiteral("S"), QStringLiteral("N")});
    b.money(QStringLiteral("Altura"), QStringLiteral("Altura"), 2);
    b.money(QStringLiteral("Peso"), QStringLiteral("Peso"), 1);
    b.text(QStringLiteral("Cabelos"), QStringLiteral("Cabelos"), 10);
    b.text(QStringLiteral("Olhos"), QStringLiteral("Olhos"), 10);
    b.text(QStringLiteral("Sinais"), QStringLiteral("Sinais"), 30, 2);
    b.newRow();

    // Built without the builder, so the object name and the binding have to be set by hand. The
    // code "S" is also compared in possuiDefiSaiu and in the employeeChanged handler; changing it
    // means changing all three places.
    possuiDefi = new RadioChoice(QStringLiteral("Possui deficiência ?"), {{QStringLiteral("Não"), QStringLiteral("N")},
                                                                        {QStringLiteral("Sim"), QStringLiteral("S")}},
                                 0, this);
    possuiDefi->setObjectName(QStringLiteral("PossuiDefi"));
    record.binder().bind(possuiDefi, QStringLiteral("PossuiDefi"));
    // Caption and stored value are the same except in the last entry: "Reabilitado" has eleven
    // letters, so its value drops the final one to fit the column. Compare stored data with
    // "Reabilitad", not with the caption.
    deficiencia = new RadioChoice(QStringLiteral("Caso positivo, qual? "),
                                  {{QStringLiteral("Física"), QStringLiteral("Física")},
                                   {QStringLiteral("Mental"), QStringLiteral("Mental")},
                                   {QStringLiteral("Auditiva"), QStringLiteral("Auditiva")},
                                   {QStringLiteral("Visual"), QStringLiteral("Visual")},
                                   {QStringLiteral("Múltipla"), QStringLiteral("Múltipla")},
                                   // The column keeps ten characters.
                                   {QStringLiteral("Reabilitado"), QStringLiteral("Reabilitad")}},
                                  3, this);
    deficiencia->setObjectName(QStringLiteral("Deficiencia"));
    record.binder().bind(deficiencia, QStringLiteral("Deficiencia"));
    // The two choices and the description button share a row of their own, so the kinds of
    // disability do not widen a column of the tab.
    auto *defi = new QWidget(this);
    // The layout has no margins of its own, and the stretch at its end keeps the groups and the
    // button together on the left.
    auto *dl = new QHBoxLayout(defi);
    dl->setContentsMargins(0, 0, 0, 0);
    // Both groups were created as children of the tab and move into the row widget here, so that
    // they are shown, laid out and deleted with it.
    possuiDefi->setParent(defi);
    deficiencia->setParent(defi);
    auto *descricao = new QPushButton(QStringLiteral("Descrição"), defi);
    dl->addWidget(possuiDefi);
    dl->addWidget(deficiencia);
    dl->addWidget(descricao, 0, Qt::AlignBottom);
    dl->addStretch();
    b.wide(defi);

    // The box starts hidden, but its editor is bound from the start. "Descrição" and "Fecha" only
    // change its visibility; neither saves nor discards the text.
    painelDescricao = new QGroupBox(QStringLiteral("Descrição da deficiência"), this);
    auto *pl = new QVBoxLayout(painelDescricao);
    auto *texto = new RichTextEdit(painelDescricao);
    texto->setObjectName(QStringLiteral("DescreDef"));
    record.binder().bind(texto, QStringLiteral("DescreDef"));
    pl->addWidget(texto);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), painelDescricao);
    pl->addWidget(fecha, 0, Qt::AlignRight);
    painelDescricao->hide();
    b.wide(painelDescricao);
    // "Descrição" / "Fecha" of the disability panel (`TForm1.sBitBtn16Click`, `TForm1.sButton22Click`).
    connect(descricao, &QPushButton::clicked, painelDescricao, &QWidget::show);
    connect(fecha, &QPushButton::clicked, painelDescricao, &QWidget::hide);

    b.section(QStringLiteral("Em caso de acidente avisar"));
    // The labels "Telefone" and "Celular" already occur in the address section. The field names
    // ending in "Aci" keep the contact's numbers apart from the employee's.
    b.text(QStringLiteral("Contato"), QStringLiteral("ContatoAci"), 50);
    b.text(QStringLiteral("Telefone"), QStringLiteral("TelefoneAci"), 25);
    b.text(QStringLiteral("Celular"), QStringLiteral("CelularAci"), 20);
    b.finish();

    // activated is sent when the user picks an entry, not when code sets the value, so loading an
    // employee does not trigger the clearing. Leaving the editor is watched as well, because a
    // nationality can be typed without picking an entry.
    connect(nacionalidade, qOverload<int>(&QComboBox::activated), this, &PessoaisTab::nacionalidadeSaiu);
    onExit(nacionalidade, this, [this] { nacionalidadeSaiu(); });
    // The answer is handled at once when edited and again on leaving. The repeat does no harm,
    // since a Deficiencia that is already null is not written again.
    connect(possuiDefi, &RadioChoice::edited, this, &PessoaisTab::possuiDefiSaiu);
    onExit(possuiDefi, this, [this] { possuiDefiSaiu(); });
    // The sender is a single shared object, so every open instance of this tab reacts. Having the
    // tab as receiver ends the connection when the tab is destroyed.
    connect(&DerivedValues::Signals::instance(), &DerivedValues::Signals::deficienciaHabilitada, this,
            &PessoaisTab::habilitaDeficiencia);
    // Another employee changes only whether the group is enabled. possuiDefiSaiu is not used here
    // because it would submit and might edit the row just loaded. A null PossuiDefi reads as empty
    // text, which is not "S", so the group is disabled.
    connect(&record, &EmployeeRecord::employeeChanged, this, [this] {
        habilitaDeficiencia(m_record.dataset().value(QStringLiteral("PossuiDefi")).toString() == QLatin1String("S"));
    });
}

// Clears the data that concerns foreigners once the nationality is Brazilian. The typed value is
// submitted first, because the test reads the dataset and not the editor.
void PessoaisTab::nacionalidadeSaiu()
{
    Dataset &d = m_record.dataset();
    m_record.binder().submit();
    // A row that is not being edited is left alone, so merely passing through the field does not
    // start an edit.
    if (!d.isEditing() || !nacionalidadeBrasileira(d.value(QStringLiteral("nacionalidade")).toString()))
        return;
    // Fields that are already null are skipped, so a second call, such as on leaving after a pick,
    // writes nothing.
    for (const char *f : {"chegada", "CasadoBrasileira", "Filhosbrasileiros", "Naturalizado", "QuantosFilhosBras"})
        if (!d.value(QLatin1String(f)).isNull())
            d.setValue(QLatin1String(f), QVariant());
}

// Applies the answer to the group and to the row. Going from "Sim" with "Visual" chosen to "Não"
// makes sim false, disables the group and sets Deficiencia to null; the text in DescreDef stays as
// it was.
void PessoaisTab::possuiDefiSaiu()
{
    m_record.binder().submit();
    const bool sim = possuiDefi->value().toString() == QLatin1String("S");
    habilitaDeficiencia(sim);
    // The order of the tests matters: with "S" no edit is requested, and the column is written
    // only once edit has succeeded.
    if (!sim && m_record.edit() && !m_record.dataset().value(QStringLiteral("Deficiencia")).isNull())
        m_record.dataset().setValue(QStringLiteral("Deficiencia"), QVariant());
}

// Changes only whether the group accepts input. The stored kind is not touched, so callers that
// must also clear it do so themselves, as possuiDefiSaiu does.
void PessoaisTab::habilitaDeficiencia(bool enabled)
{
    deficiencia->setEnabled(enabled);
}
