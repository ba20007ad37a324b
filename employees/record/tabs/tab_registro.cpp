/*
 * Builds the page with an employee's registration data: job and salary, the weekly timetable, the
 * experience contract, and notice and dismissal. The constructor does all the work: TabBuilder
 * lays out the fields in call order, the timetable grid is made by hand and bound through the
 * record's binder, and most signals are connected at the end, once the widgets exist. The handlers
 * for fields and timetable buttons pass the record on to RecordActions or DerivedValues, which
 * thus work on the same record the widgets are bound to. The record is held by reference and must
 * outlive the tab.
 */
#include "employees/record/tabs/tab_registro.h"

#include "core/data/data_module.h"
#include "employees/derived/derived_values.h"
#include "employees/record/employee_record.h"
#include "employees/record/exit_watch.h"
#include "employees/record/panels/additional_pay_panel.h"
#include "employees/record/panels/extensions_panel.h"
#include "employees/record/record_actions.h"
#include "employees/record/tab_builder.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/widgets/choices/check_sn.h"
#include "platform/widgets/choices/choice_combo.h"
#include "platform/widgets/choices/suggestion_combo.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/editors/time_edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

RegistroTab::RegistroTab(EmployeeRecord &record, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
{
    setObjectName(QStringLiteral("TabSheet3"));
    // The lambdas below copy this pointer, so they stay usable after the constructor has returned,
    // for as long as the record exists.
    EmployeeRecord *rec = &record;
    TabBuilder b(this, record);
    // The heading with the registration date, and the admission typed here.
    b.number();
    b.name();
    // The date is displayed rather than typed; the button placed beside it calls
    // RecordActions::dataRegistroDeNovo.
    QLineEdit *dataRegistro = b.shown(QStringLiteral("Data registro"), QStringLiteral("dataregistro"));
    auto *deNovo = new QToolButton(this);
    deNovo->setText(QStringLiteral("..."));
    b.withButton(dataRegistro, deNovo);
    DateEdit *admissao = b.date(QStringLiteral("Admissão"), QStringLiteral("admissao"));
    b.photo();
    b.section(QStringLiteral("Cargo e salário"));
    // Kept in a member and connected below: an edit here fetches the salary of the chosen
    // function.
    cargo = b.lookup(QStringLiteral("Cargo atual"), QStringLiteral("cargo"), QStringLiteral("SELECT Funcao FROM funcao ORDER BY Funcao"));
    b.shown(QStringLiteral("CBO"), QStringLiteral("cbo"));
    b.shown(QStringLiteral("CBO anterior"), QStringLiteral("cboantes"));
    // Read-only: the salary follows the job function; shown as an amount with its two decimals.
    MoneyEdit *salario = b.money(QStringLiteral("Salário"), QStringLiteral("salario"));
    // Read-only alone would still let the Tab key or a click put the cursor here; without a focus
    // policy the field is skipped altogether.
    salario->setReadOnly(true);
    salario->setFocusPolicy(Qt::NoFocus);
    b.shown(QStringLiteral("Por extenso"), QStringLiteral("SalarioExtenso"), 2);
    b.text(QStringLiteral("Informação adicional ao salário"), QStringLiteral("adicional"), 18);
    b.suggest(QStringLiteral("Forma remuneração"), QStringLiteral("formarenumera"), QStringLiteral("registro"),
              QStringLiteral("formarenumera"), 20,
              {QStringLiteral("Mensal"), QStringLiteral("Prestação de Serviço"), QStringLiteral("Semanal")});
    b.lookup(QStringLiteral("Moeda"), QStringLiteral("Moeda"), QStringLiteral("SELECT Sigla FROM moeda ORDER BY Sigla"));
    // Each item pairs the text in the list with a one-letter code, so "Mensalista" goes with "M"
    // in TipoHM.
    b.choice(QStringLiteral("Tipo"), QStringLiteral("TipoHM"),
             QList<ChoiceCombo::Item>{{QStringLiteral("Horista"), QStringLiteral("H")},
                                      {QStringLiteral("Diarista"), QStringLiteral("D")},
                                      {QStringLiteral("Mensalista"), QStringLiteral("M")},
                                      {QStringLiteral("Comissionado"), QStringLiteral("C")}});
    b.integer(QStringLiteral("Carga mensal"), QStringLiteral("CargaMes"));
    MoneyEdit *salarioInicial = b.money(QStringLiteral("Salário inicial"), QStringLiteral("SalarioInicial"));
    // Offers the same functions as "Cargo atual" but is bound to its own field, and leaving it
    // runs cargoInicialSaiu rather than the salary lookup.
    ChoiceCombo *cargoInicial = b.lookup(QStringLiteral("Cargo inicial"), QStringLiteral("CargoInicial"),
                                         QStringLiteral("SELECT Funcao FROM funcao ORDER BY Funcao"));
    b.text(QStringLiteral("Cod. FM"), QStringLiteral("Codigofunci"), 4);
    b.text(QStringLiteral("Chapa"), QStringLiteral("Chapa"), 6);
    b.masked(QStringLiteral("Reg. Ident. (RI)"), QStringLiteral("RI"), QStringLiteral("999-999"));
    b.text(QStringLiteral("Código referência"), QStringLiteral("CodigoRef"), 10);
    b.shown(QStringLiteral("Dissídio"), QStringLiteral("Dissidio_U"));
    sindicato = b.suggest(QStringLiteral("Sindicato"), QStringLiteral("Sindicato"), QStringLiteral("contribsindicais"),
                          QStringLiteral("Sindicato"), 50, {}, 2);
    b.money(QStringLiteral("Contribuição padrão"), QStringLiteral("ContribPadrao"));

    // The weekly timetable: one row per weekday, Sunday first.
    b.section(QStringLiteral("Horário semanal"));
    // The grid has the weekday names in column 0, the four times in columns 1 to 4, the BH flag in
    // column 5 and the minutes in column 6. Row 0 holds the headings, rows 1 to 7 the days and row
    // 8 the two buttons, so a new column or row has to be fitted into these fixed positions.
    auto *week = new QWidget(this);
    auto *wg = new QGridLayout(week);
    wg->setContentsMargins(0, 0, 0, 0);
    const QStringList heads{QStringLiteral("Entrada"), QStringLiteral("Intervalo"), QStringLiteral("Retorno"),
                            QStringLiteral("Saída"), QStringLiteral("Bco Horas"), QStringLiteral("Minutos")};
    // The shift by one leaves column 0 to the weekday names: heading 4, "Bco Horas", lands in
    // column 5, above the check boxes.
    for (int i = 0; i < heads.size(); ++i)
        wg->addWidget(new QLabel(heads[i], week), 0, i + 1);
    // The order must match the numbering of the dataset fields, because day n takes its name from
    // position n - 1.
    const QStringList days{QStringLiteral("Domingo"), QStringLiteral("Segunda-feira"), QStringLiteral("Terça-feira"),
                           QStringLiteral("Quarta-feira"), QStringLiteral("Quinta-feira"), QStringLiteral("Sexta-feira"),
                           QStringLiteral("Sábado")};
    // n is both the grid row and the suffix of the field names, from 1 for Sunday to 7 for
    // Saturday. Counting from 0 would bind the wrong fields and put Sunday on the heading row.
    for (int n = 1; n <= 7; ++n) {
        wg->addWidget(new QLabel(days[n - 1], week), n, 0);
        // Only the first four headings are times, and s indexes both them and the field prefixes.
        // For n = 2 and s = 3 the field is slotPrefix(3) followed by "2", placed in row 2, column
        // 4, under "Saída".
        for (int s = 0; s < 4; ++s) {
            auto *t = new TimeEdit(week);
            const QString field = QLatin1String(RecordActions::slotPrefix(s)) + QString::number(n);
            t->setObjectName(field);
            // Messages name the time as the timetable shows it: "Entrada (Segunda-feira)".
            record.dataset().setFieldLabel(field, QStringLiteral("%1 (%2)").arg(heads[s], days[n - 1]));
            record.binder().bind(t, field);
            wg->addWidget(t, n, s + 1);
            // n and s are captured by value, since the loop variables are gone by the time the
            // user leaves a field.
            onExit(t, this, [rec, n, s] { RecordActions::horarioSaiu(*rec, n, s); });
        }
        auto *bh = new CheckSN(QString(), week);
        bh->setObjectName(QStringLiteral("Calc%1").arg(n));
        bh->setToolTip(QStringLiteral("BH - marque esta opção para registro automático no banco de horas das horas em caso "
                                      "de dia trabalhado na folga, atrasos ou horas adicionais trabalhadas."));
        record.binder().bind(bh, QStringLiteral("Calc%1").arg(n));
        wg->addWidget(bh, n, 5);
        connect(bh, &CheckSN::clicked, this, [] {
            // The attendance views recompute with the new flag (`TForm1.DBCheckBox1Click`).
            if (!hasDM())
                return;
            // These datasets belong to the data module and not to this record, which is why the
            // handler first checks that the module exists.
            for (Dataset *ds : {DM().TblEscala, DM().TblEntradaHora, DM().TblPagamentoBanco})
                ChangeNotices::reread(ds);
        });
        // The minutes are not typed here. The widget is a line edit so that it can be bound to the
        // Tempo field, but without frame, focus and edit background it looks like a label.
        auto *tempo = new QLineEdit(week);
        tempo->setObjectName(QStringLiteral("Tempo%1").arg(n));
        tempo->setReadOnly(true);
        tempo->setFocusPolicy(Qt::NoFocus);
        tempo->setFrame(false);
        tempo->setStyleSheet(QStringLiteral("background: palette(window);"));
        record.binder().bind(tempo, QStringLiteral("Tempo%1").arg(n));
        wg->addWidget(tempo, n, 6);
    }
    // The two buttons sit in row 8, directly under Saturday, and are connected at the end of the
    // constructor.
    auto *padrao = new QToolButton(week);
    padrao->setText(QStringLiteral("Padrão"));
    padrao->setToolTip(QStringLiteral("Registra os horários padrão pré-definidos."));
    auto *limpa = new QToolButton(week);
    limpa->setText(QStringLiteral("Limpa"));
    limpa->setToolTip(QStringLiteral("Remove todos os horários."));
    wg->addWidget(padrao, 8, 1);
    wg->addWidget(limpa, 8, 2);
    // The finished grid enters the form as one wide item; the builder calls after it continue
    // below.
    b.wide(week);
    b.time(QStringLiteral("Tolerância"), QStringLiteral("Tolerancia"));
    b.shown(QStringLiteral("Total semanal"), QStringLiteral("HorasTrabalho"));
    b.shown(QStringLiteral("min"), QStringLiteral("MinutosTrabalho"));
    // Plain texts without separate codes, unlike the pairs given for TipoHM.
    b.choice(QStringLiteral("Descanso"), QStringLiteral("Descanso"),
             QStringList{QStringLiteral("Domingo"), QStringLiteral("2ª feira"), QStringLiteral("3ª feira"),
                         QStringLiteral("4ª feira"), QStringLiteral("5ª feira"), QStringLiteral("6ª feira"),
                         QStringLiteral("Sábado"), QStringLiteral("Sáb/Dom")});
    b.choice(QStringLiteral("Turno"), QStringLiteral("Turno"), QStringList{QStringLiteral("Diurno"), QStringLiteral("Noturno")});
    b.lookup(QStringLiteral("Horário"), QStringLiteral("DescreveHorario"),
             QStringLiteral("SELECT DescreveHorario FROM horarios ORDER BY DescreveHorario"));

    b.section(QStringLiteral("Contrato de experiência"));
    // Both terms offer the same choices, from 10 to 60 in steps of 5.
    const QStringList prazos{"10", "15", "20", "25", "30", "35", "40", "45", "50", "55", "60"};
    ChoiceCombo *prazo1 = b.choice(QStringLiteral("Prazo"), QStringLiteral("PrazoContrato"), prazos);
    ChoiceCombo *prazo2 = b.choice(QStringLiteral("Prorrogação"), QStringLiteral("PrazoContrato2"), prazos);
    b.newRow();
    CheckSN *considera = b.check(QStringLiteral("Considera contrato experiência"), QStringLiteral("ConsideraExp"), 3);
    b.date(QStringLiteral("De"), QStringLiteral("DataDe"));
    b.date(QStringLiteral("Até"), QStringLiteral("DataAte"));
    auto *panels = new QWidget(this);
    auto *pl = new QHBoxLayout(panels);
    pl->setContentsMargins(0, 0, 0, 0);
    auto *prorrogacoesButton = new QPushButton(QStringLiteral("Prorrogações"), panels);
    auto *adicionaisButton = new QPushButton(QStringLiteral("Adicionais"), panels);
    pl->addWidget(prorrogacoesButton);
    pl->addWidget(adicionaisButton);
    pl->addStretch();
    b.wide(panels);
    // The panels are children of the tab but are not placed in its layout; their buttons reach
    // them through RecordPanel::open, so both classes must derive from RecordPanel.
    prorrogacoes = new ExtensionsPanel(record, this);
    connect(prorrogacoesButton, &QPushButton::clicked, prorrogacoes, &RecordPanel::open);
    adicionais = new AdditionalPayPanel(record, this);
    connect(adicionaisButton, &QPushButton::clicked, adicionais, &RecordPanel::open);
    b.section(QStringLiteral("Aviso prévio e desligamento"));
    b.date(QStringLiteral("Aviso de"), QStringLiteral("AvisoDe"));
    b.date(QStringLiteral("Aviso até"), QStringLiteral("AvisoAte"));
    b.choice(QStringLiteral("Tipo aviso"), QStringLiteral("TipoAviso"),
             QList<ChoiceCombo::Item>{{QStringLiteral("Trabalhado"), QStringLiteral("T")},
                                      {QStringLiteral("Indenizado"), QStringLiteral("I")}});
    DateEdit *desligamento = b.date(QStringLiteral("Desligamento"), QStringLiteral("DtDesligamento"));
    b.finish();

    // Passing the tab as context object ends the connection when the tab is destroyed, so the
    // lambda can't run after that.
    connect(deNovo, &QToolButton::clicked, this, [rec] { RecordActions::dataRegistroDeNovo(*rec); });
    onExit(admissao, this, [rec] { RecordActions::admissaoSaiu(*rec); });
    // Only a registered function changes the salary: passing through the list keeps it.
    connect(cargo, &ChoiceCombo::edited, this, [rec] { RecordActions::salarioDaFuncao(*rec); });
    onExit(cargoInicial, this, [rec] { RecordActions::cargoInicialSaiu(*rec); });
    onExit(salarioInicial, this, [rec] { RecordActions::salarioInicialSaiu(*rec); });
    onExit(desligamento, this, [this, rec] { RecordActions::desligamentoSaiu(*rec, this); });
    // The field contents are submitted first, because VerProrroga is handed only the dataset and
    // would otherwise work from the terms chosen before.
    const auto prorroga = [rec] {
        rec->binder().submit();
        DerivedValues::VerProrroga(rec->dataset());
    };
    // The contract-length lists (`TForm1.DBComboBox13Click`, `TForm1.DBComboBox13Exit`) and "Considera contrato
    // experiência" (`TForm1.DBCheckBox8Click`).
    connect(prazo1, &ChoiceCombo::edited, this, prorroga);
    connect(prazo2, &ChoiceCombo::edited, this, prorroga);
    // Picking a term and then leaving its list runs the calculation twice, so VerProrroga has to
    // accept repeated calls with unchanged values.
    onExit(prazo1, this, prorroga);
    onExit(prazo2, this, prorroga);
    connect(considera, &CheckSN::edited, this, prorroga);
    // Both week buttons pass on the record alone; nothing here writes to the time fields directly,
    // which are tied to the record by their bindings.
    connect(padrao, &QToolButton::clicked, this, [rec] { RecordActions::semanaPadrao(*rec); });
    connect(limpa, &QToolButton::clicked, this, [rec] { RecordActions::limpaHorarios(*rec); });
}
