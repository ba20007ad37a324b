/*
 * Builds the exam sub-tab as a configured DetailTab and places an AsoPanels widget in its extra
 * area to handle the printing. Printing takes two steps joined by TipoDocumentoASO: guiaAso or
 * imprimeAso sets the tens digit and shows a panel, then print adds the output digit, builds the
 * document and puts the field back to 0. A referral that was built is then written to the exam row
 * by recordReferral, which leaves the row unposted. AsoTab::defaults is called from several of
 * these paths, often twice on one row, so it must stay repeatable.
 */
#include "employees/record/tabs/tab_aso.h"

#include "core/commands/command_registry.h"
#include "core/database/item_lists.h"
#include "core/output/report_output.h"
#include "employees/derived/derived_values.h"
#include "employees/generators/exam_due.h"
#include "employees/record/documents/aso_documents.h"
#include "employees/record/employee_record.h"
#include "employees/record/panels/print_mode_choice.h"
#include "employees/record/tab_builder.h"
#include "employees/record/tabs/detail_tab.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/widgets/choices/choice_combo.h"
#include "platform/widgets/editors/date_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns a hidden frame whose vertical layout already holds the bold title; the caller adds its
// own widgets below and shows the frame when its turn comes. The title is escaped because the
// label reads it as rich text.
QFrame *panel(QWidget *parent, const QString &objectName, const QString &title)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()), frame));
    frame->hide();
    return frame;
}

} // namespace

// Can run again and again on one row: the key fields are written when they differ from the record,
// the function and unit when the row has none, so what the clerk typed in those two stays. It does
// nothing without an employee or with a closed dataset, and a refused edit is reported and ends it
// before any value is set.
void AsoTab::defaults(DetailTab &tab, EmployeeRecord &record)
{
    tab.attach();
    Dataset &aso = *tab.dataset();
    if (!record.hasEmployee() || !aso.isOpen())
        return;
    // A row already in edit or insert is taken as it is; calling edit() belongs to the browsing
    // state.
    if (!aso.isEditing()) {
        // On an employee without exams this starts the first one.
        if (const DbError e = aso.edit(); !e.ok()) {
            Dialogs::warning(errorText(e), &tab);
            return;
        }
    }
    // Compares as text, so a number 15 in the row and the text "15" in the record count as equal
    // and the row is not written again.
    const auto setIfOther = [&aso](const QString &field, const QVariant &value) {
        if (aso.value(field).toString() != value.toString())
            aso.setValue(field, value);
    };
    setIfOther(QStringLiteral("Matricula"), record.numero());
    setIfOther(QStringLiteral("Empresa"), record.empresa());
    const Dataset &reg = record.dataset();
    // Both sides are tested: a filled field of the row is kept, so an exam made out for another
    // function keeps it, and a blank field of the record is not copied.
    if (aso.value(QStringLiteral("Cargo")).toString().isEmpty() && !reg.value(QStringLiteral("cargo")).toString().isEmpty())
        aso.setValue(QStringLiteral("Cargo"), reg.value(QStringLiteral("cargo")));
    if (aso.value(QStringLiteral("lotacao")).toString().isEmpty() && !reg.value(QStringLiteral("lotacao")).toString().isEmpty())
        aso.setValue(QStringLiteral("lotacao"), reg.value(QStringLiteral("lotacao")));
}

// Settles the exam row first, then checks the employee, then generates. A post that fails ends it
// at once, so nothing is generated beside an entry that could not be stored.
void AsoTab::geraAso(DetailTab &tab, EmployeeRecord &record)
{
    tab.attach();
    if (!tab.post() || !record.hasEmployee())
        return;
    // Moves what was typed in the record's editors into its dataset; without it the checks below
    // would judge an admission or leaving date that is no longer the one on screen.
    record.binder().submit();
    const Dataset &reg = record.dataset();
    const ExamDue::Employee e{record.numero(), record.empresa(), reg.value(QStringLiteral("lotacao")).toString(),
                              reg.value(QStringLiteral("cargo")).toString(), reg.value(QStringLiteral("admissao")).toDate(),
                              reg.value(QStringLiteral("DtDesligamento")).toDate()};
    if (!e.admissao.isValid()) {
        Dialogs::information(QStringLiteral("ASO não pode ser gerada quando a data de admissão não foi informada"), &tab);
        return;
    }
    if (e.desligamento.isValid()) {
        Dialogs::information(QStringLiteral("ASO não pode ser gerada para empregado desligado"), &tab);
        return;
    }
    // One message at most follows: an error of the run takes precedence, and the refusals are
    // shown when the run had no error but refused something.
    const ExamDue::Outcome out = ExamDue::generate(e);
    if (!out.error.ok())
        Dialogs::warning(errorText(out.error), &tab);
    else if (out.refused > 0)
        Dialogs::warning(out.refusals, &tab);
    // Reached after an error or refusals too; the record is tested again because a dialog may have
    // been open in between.
    if (reg.isOpen() && record.hasEmployee())
        DerivedValues::VerEstabilidade(record.dataset());
}

// Describes the tab in a configuration and hands it to a new DetailTab. The callbacks keep a
// pointer to the record, so the record has to outlive the tab returned here.
DetailTab *makeAsoTab(EmployeeRecord &record, QWidget *parent)
{
    using K = DetailField::Kind;
    DetailTabConfig c;
    c.objectName = QStringLiteral("TabASO");
    c.right = QStringLiteral("TabSheet8");
    c.title = QStringLiteral("Registro de ASO - Atestado de Saúde Ocupacional");
    c.dataset = QStringLiteral("TblASO");
    c.showsEmployee = false;
    c.keyField = QStringLiteral("vencto");
    c.grid = {{QStringLiteral("vencto"), QStringLiteral("Vencto")},
              {QStringLiteral("lotacao"), QStringLiteral("Lotação")},
              {QStringLiteral("Cargo"), {}},
              {QStringLiteral("DataGuia"), QStringLiteral("Data Guia")},
              {QStringLiteral("data"), QStringLiteral("Dt Realização")},
              {QStringLiteral("Clinica"), QStringLiteral("Clínica")}};
    c.fields = {{QStringLiteral("Vencto"), QStringLiteral("vencto"), K::Date},
                {QStringLiteral("Lotação: Unidade / setor da empresa"), QStringLiteral("lotacao"), K::Lookup, 50,
                 QStringLiteral("SELECT Unidade FROM unidades ORDER BY Unidade")},
                {QStringLiteral("ASO para o Cargo"), QStringLiteral("Cargo"), K::Lookup, 50,
                 QStringLiteral("SELECT Funcao FROM funcao ORDER BY Funcao")},
                {QStringLiteral("Data realização"), QStringLiteral("data"), K::Date},
                {QStringLiteral("Clínica"), QStringLiteral("Clinica"), K::Lookup, 50,
                 QStringLiteral("SELECT Nome FROM clinicas ORDER BY Nome")},
                {QStringLiteral("Emissão guia"), QStringLiteral("DataGuia"), K::Date},
                {QStringLiteral("Data validade demissão"), QStringLiteral("ValidadeDlg"), K::Shown}};
    EmployeeRecord *rec = &record;
    c.buttons = {{QStringLiteral("Imprime ASO"), QStringLiteral("sBitBtn14"),
                  [](DetailTab &tab) {
                      // Looked up at the click, because the panels do not exist yet when this
                      // configuration is written: extend creates them. The lookup goes by type
                      // through the tab's children, so the panels must stay among its descendants.
                      if (auto *p = tab.findChild<AsoPanels *>())
                          p->imprimeAso();
                  }},
                 {QStringLiteral("Gera ASO"), QStringLiteral("sBitBtn18"), [rec](DetailTab &tab) { AsoTab::geraAso(tab, *rec); }},
                 {QStringLiteral("Guia ASO"), QStringLiteral("sBitBtn20"), [](DetailTab &tab) {
                      if (auto *p = tab.findChild<AsoPanels *>())
                          p->guiaAso();
                  }}};
    // After each move of the navigator the row is ready to be typed, from "Vencto".
    c.navigator = true;
    // Filling comes before the focus. Entering "Vencto" calls the same defaults through the event
    // filter, and that second pass normally finds nothing left to change.
    c.afterMove = [rec](DetailTab &tab) {
        AsoTab::defaults(tab, *rec);
        if (QWidget *vencto = tab.editor(QStringLiteral("vencto")))
            vencto->setFocus();
    };
    c.extend = [rec](DetailTab &tab) {
        auto *panels = new AsoPanels(tab, *rec);
        tab.extraArea()->addWidget(panels);
        // "L" beside the clinic: no clinic.
        if (QWidget *clinica = tab.editor(QStringLiteral("Clinica"))) {
            auto *l = new QToolButton(&tab);
            l->setObjectName(QStringLiteral("SpeedButton12"));
            l->setText(QStringLiteral("L"));
            l->setToolTip(QStringLiteral("Limpa a clínica"));
            // The position of the clinic editor is not known here, so each grid under the tab is
            // asked for it; indexOf answers -1 where it is not. The editor is then lifted out and
            // put back at the same row, column and span, inside a small row shared with the
            // button, so the rest of the form does not move.
            for (QGridLayout *grid : tab.findChildren<QGridLayout *>()) {
                const int at = grid->indexOf(clinica);
                if (at < 0)
                    continue;
                int row = 0, column = 0, rows = 1, columns = 1;
                grid->getItemPosition(at, &row, &column, &rows, &columns);
                grid->removeWidget(clinica);
                auto *cell = new QWidget(&tab);
                auto *h = new QHBoxLayout(cell);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(clinica, 1);
                h->addWidget(l);
                grid->addWidget(cell, row, column, rows, columns);
                break;
            }
            // "L" beside the clinic clears it (`TForm1.SpeedButton12Click`).
            QObject::connect(l, &QToolButton::clicked, &tab, [&tab] {
                tab.attach();
                Dataset &aso = *tab.dataset();
                if (!aso.isEditing() && !aso.edit().ok())
                    return;
                // A null value clears the field. The row stays in edit, so the clinic is gone from
                // the table only once the row is posted.
                aso.setValue(QStringLiteral("Clinica"), QVariant());
            });
        }
        if (QWidget *lotacao = tab.editor(QStringLiteral("lotacao")))
            lotacao->setMinimumWidth(lotacao->fontMetrics().averageCharWidth() * 30);
        // Entering "Vencto" and every "Novo" fill the row's defaults (`TForm1.XDBDateEdit38Enter`,
        // `TForm1.DBNavigator7Click`).
        if (QWidget *vencto = tab.editor(QStringLiteral("vencto")))
            vencto->installEventFilter(panels);
        if (QPushButton *novo = tab.button(QStringLiteral("Novo")))
            QObject::connect(novo, &QPushButton::clicked, &tab, [&tab, rec] {
                // The state is tested because defaults() would otherwise open the row on show for
                // editing when "Novo" did not start a new one.
                if (tab.dataset()->state() == Dataset::State::Insert)
                    AsoTab::defaults(tab, *rec);
            });
    };
    return new DetailTab(c, record, parent);
}

// Creates both panels hidden and side by side; guiaAso and imprimeAso bring one of them up later.
// The widgets belong to their Qt parents, and the public pointers merely refer to them.
AsoPanels::AsoPanels(DetailTab &tab, EmployeeRecord &record)
    : QWidget(&tab)
    , m_tab(tab)
    , m_record(record)
{
    setObjectName(QStringLiteral("AsoPanels"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    referral = panel(this, QStringLiteral("SMFramePanel4"), QStringLiteral("GUIA DE ENCAMINHAMENTO PARA EXAMES"));
    // The cast holds because panel() gives each frame a QVBoxLayout; another kind of layout there
    // would break this line.
    auto *rl = static_cast<QVBoxLayout *>(referral->layout());
    auto *boxes = new QGridLayout;
    rl->addWidget(new QLabel(QStringLiteral("Modalidade"), referral));
    const QStringList &kinds = AsoDocuments::modalities();
    for (int i = 0; i < kinds.size(); ++i) {
        auto *box = new QCheckBox(kinds[i], referral);
        box->setObjectName(QStringLiteral("Modalidade%1").arg(i + 1));
        modalities << box;
        // Three boxes to a row: the fourth has i = 3 and lands in row 1, column 0. The boxes
        // follow the order of AsoDocuments::modalities(), and m_ticked later relies on that same
        // order.
        boxes->addWidget(box, i / 3, i % 3);
    }
    rl->addLayout(boxes);
    rl->addWidget(new QLabel(QStringLiteral("Exames"), referral));
    exams = new QListWidget(referral);
    exams->setObjectName(QStringLiteral("Exames"));
    exams->setMaximumHeight(110);
    rl->addWidget(exams);
    auto *cl = new QHBoxLayout;
    cl->addWidget(new QLabel(QStringLiteral("Clínica"), referral));
    clinic = new ChoiceCombo(referral);
    clinic->setObjectName(QStringLiteral("ClinicaGuia"));
    clinic->setItemProvider(ItemLists::query(QStringLiteral("SELECT Nome FROM clinicas ORDER BY Nome")));
    TabBuilder::refillWhenEntered(clinic);
    cl->addWidget(clinic, 1);
    auto *clinics = new QToolButton(referral);
    clinics->setText(QStringLiteral("..."));
    clinics->setToolTip(QStringLiteral("Cadastramento de Clínicas"));
    // Usable only when an opener is registered under this name. After the call the clinic list is
    // refilled, so that a clinic just registered can be chosen.
    clinics->setEnabled(Commands::hasOpener(QStringLiteral("TForm79")));
    connect(clinics, &QToolButton::clicked, this, [this] {
        Commands::open(QStringLiteral("TForm79"), this);
        clinic->refill();
    });
    cl->addWidget(clinics);
    cl->addWidget(new QLabel(QStringLiteral("Dt emissão da guia"), referral));
    referralDate = new DateEdit(referral);
    referralDate->setObjectName(QStringLiteral("DataEmissaoGuia"));
    cl->addWidget(referralDate);
    rl->addLayout(cl);
    auto *imprimir = new QPushButton(QStringLiteral("Imprimir"), referral);
    imprimir->setObjectName(QStringLiteral("sBitBtn9"));
    // "Imprimir" of the referral panel (`TForm1.sBitBtn9Click`).
    connect(imprimir, &QPushButton::clicked, this, &AsoPanels::referralPrint);
    rl->addWidget(imprimir, 0, Qt::AlignLeft);
    layout->addWidget(referral, 1);

    printMode = panel(this, QStringLiteral("PainelImpressao"), QStringLiteral("MODALIDADE DE IMPRESSÃO "));
    mode = new PrintModeChoice(printMode);
    printMode->layout()->addWidget(mode);
    auto *imprimir2 = new QPushButton(QStringLiteral("Imprimir"), printMode);
    imprimir2->setObjectName(QStringLiteral("sBitBtn21"));
    // "Imprimir" of the print-mode panel (`TForm1.sBitBtn21Click`).
    connect(imprimir2, &QPushButton::clicked, this, &AsoPanels::print);
    printMode->layout()->addWidget(imprimir2);
    layout->addWidget(printMode);
    layout->addStretch();

    // Leaving the referral panel any other way also goes on to the print mode, without copying
    // the boxes. A dialog opened from the panel (the clinics) is no leaving (`TForm1.SMFramePanel4Exit`).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Focus has to pass from inside the panel to a widget outside it in the same window. A
        // null `now`, as when the whole application loses focus, changes nothing, and neither does
        // a widget of another window. On this path m_ticked stays empty, as guiaAso left it.
        if (referral->isVisible() && old && referral->isAncestorOf(old) && now && now->window() == window()
            && !referral->isAncestorOf(now)) {
            referral->hide();
            printMode->show();
        }
    });
}

// Installed on the "Vencto" editor by makeAsoTab. It acts on the focus and then returns the base
// result, which is false, so the editor still receives its event.
bool AsoPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == m_tab.editor(QStringLiteral("vencto")))
        AsoTab::defaults(m_tab, m_record);
    return QWidget::eventFilter(watched, event);
}

// "Guia ASO" (`TForm1.sBitBtn20Click`).
void AsoPanels::guiaAso()
{
    // Marks a referral in preparation until print() consumes it. Pressing "Imprime ASO" in between
    // overwrites it with 20, so the last button pressed decides which document comes out.
    TipoDocumentoASO = 10;
    m_ticked.clear();
    exams->clear();
    // The list is built anew at each call with every exam unticked, so ticks of an earlier
    // referral do not carry over to this one.
    for (const QString &name : AsoDocuments::examNames()) {
        auto *item = new QListWidgetItem(name, exams);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    referralDate->setDate(Clock::today());
    clinic->refill();
    // The panels take turns: a print-mode panel still open from an earlier start is put away
    // first.
    printMode->hide();
    referral->show();
}

// Prints nothing yet: it copies the boxes and passes on to the print mode. Entry i of m_ticked
// belongs to modality i. Exams, clinic and date are not copied; print() reads them from the hidden
// panel, so those widgets must keep their contents until then.
void AsoPanels::referralPrint()
{
    referral->hide();
    m_ticked.clear();
    for (QCheckBox *box : modalities)
        m_ticked << box->isChecked();
    printMode->show();
}

// "Imprime ASO" (`TForm1.sBitBtn14Click`).
void AsoPanels::imprimeAso()
{
    TipoDocumentoASO = 20;
    referral->hide();
    printMode->show();
}

// Second step of both documents. It needs the 10 or 20 set by guiaAso or imprimeAso and uses it
// up, so each printing starts again from one of those buttons.
void AsoPanels::print()
{
    // Reached without "Guia ASO" or "Imprime ASO": nothing to print.
    if (TipoDocumentoASO != 10 && TipoDocumentoASO != 20) {
        printMode->hide();
        return;
    }
    // The tens name the document and the units the output: a referral becomes 11, or 12 as PDF,
    // and a certificate 21 or 22. For 12, the remainder 2 selects PDF and the quotient 1 selects
    // the referral below.
    TipoDocumentoASO += mode->isPdf() ? 2 : 1;
    const OutputKind kind = TipoDocumentoASO % 10 == 2 ? OutputKind::Pdf : OutputKind::Screen;
    m_record.binder().submit();
    QImage logo;
    const QVariantMap company = AsoDocuments::companyValues(m_record.empresa(), &logo);
    // Read by number and company first; the fields inserted next replace entries of the same name,
    // so the record's current values win over these.
    QVariantMap employee = AsoDocuments::employeeValues(m_record.numero(), m_record.empresa());
    // The values on screen, typed or stored.
    for (const char *f : {"funcionario", "numero", "dtnascimento", "cic", "Identidade", "cargo", "lotacao", "Telefone"})
        employee.insert(QLatin1String(f), m_record.dataset().value(QLatin1String(f)));
    Report::Document doc;
    QString why;
    bool built = false;
    if (TipoDocumentoASO / 10 == 1) {
        AsoDocuments::Referral r;
        r.employee = employee;
        r.company = company;
        r.logo = logo;
        r.clinic = AsoDocuments::clinicValues(clinic->currentText());
        r.modalities = m_ticked;
        for (int i = 0; i < exams->count(); ++i)
            r.checkList.append({exams->item(i)->text(), exams->item(i)->checkState() == Qt::Checked});
        r.exams = AsoDocuments::examNames();
        r.date = referralDate->date();
        built = AsoDocuments::guiaAso(r, doc, &why);
    } else {
        built = AsoDocuments::aso(employee, company, logo, doc, &why);
    }
    // Noted before the reset, since the recording at the end still has to know which document it
    // was. The reset comes ahead of the failure test, so a failed build also returns the state to
    // 0.
    const bool referralDoc = TipoDocumentoASO / 10 == 1;
    TipoDocumentoASO = 0;
    printMode->hide();
    if (!built) {
        Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + why, this);
        return;
    }
    ReportOutput::print(doc, kind, this);
    if (referralDoc)
        recordReferral();
}

// Works on the row the exam tab shows now. Several exits leave without a referral date being set:
// a closed dataset, a post or append that fails, or a row that could not be opened.
void AsoPanels::recordReferral()
{
    // The exam is now referred, on paper as in PDF; the row is stored with its next post. A done
    // exam (it has its date) keeps what it records: the referral starts the next exam.
    m_tab.attach();
    Dataset &aso = *m_tab.dataset();
    if (!aso.isOpen())
        return;
    // With "data" filled the row is posted and left as it is, and the date of the referral goes to
    // a newly appended row. With "data" empty the row on show receives it.
    if (aso.value(QStringLiteral("data")).toDate().isValid()) {
        if (!m_tab.post())
            return;
        if (const DbError e = aso.append(); !e.ok()) {
            Dialogs::warning(errorText(e), this);
            return;
        }
    }
    // Gives an appended row its key, function and unit, and puts a row that was only on show into
    // edit. If that was refused, the test below stops before anything is written.
    AsoTab::defaults(m_tab, m_record);
    if (!aso.isEditing())
        return;
    aso.setValue(QStringLiteral("DataGuia"), referralDate->date());
    // No clinic chosen on the referral leaves the exam's own clinic as it is.
    if (!clinic->currentText().trimmed().isEmpty())
        aso.setValue(QStringLiteral("Clinica"), clinic->currentText());
}
