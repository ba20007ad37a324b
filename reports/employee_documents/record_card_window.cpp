/*
 * Prints the employee record card on the standard form or as the front and back of the A4 card.
 * The constructor reads the employee of the working context once into m_row, and the print methods
 * share that row as their report source. RadioGroup1 decides which set of buttons works:
 * enableButtons() follows it, and the print methods test it again. Each print builds a fresh
 * Report::Run from a layout, sets the row, fills in the texts and hands the run to ReportOutput.
 * The back also needs detail rows, which GeraVerso() reads at print time.
 */
#include "reports/employee_documents/record_card_window.h"

#include "reports/employee_documents/employee_heading.h"
#include "reports/employee_documents/employee_source.h"
#include "reports/employee_documents/record_card.h"

#include "core/context/working_context.h"
#include "core/output/page_images.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/layout/button_row.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

// Builds the widgets first, then reads the row and the counts, and connects the signals last. The
// checks set on the radio buttons while building therefore run no slot, and the closing
// enableButtons() call sets the first state.
TForm11::TForm11(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm11"));
    setWindowTitle(QStringLiteral("Impressão de ficha de registro"));
    auto *layout = new QVBoxLayout(this);
    const EmployeeDocuments::EmployeeHeading who = EmployeeDocuments::employeeHeading(this);
    layout->addLayout(who.layout);

    auto *which = new QGroupBox(QStringLiteral("Qual a ficha para imprimir"), this);
    auto *whichRow = new QHBoxLayout(which);
    RadioGroup1 = new QButtonGroup(this);
    // The id of a button is the number of buttons already in the group, so "Ficha Padrão" gets 0
    // and "Ficha A4" gets 1. enableButtons() and the print methods compare with these ids, so the
    // order of the captions matters.
    for (const QString &caption : {QStringLiteral("Ficha Padrão"), QStringLiteral("Ficha A4")}) {
        auto *b = new QRadioButton(caption, which);
        RadioGroup1->addButton(b, int(RadioGroup1->buttons().size()));
        whichRow->addWidget(b);
    }
    RadioGroup1->button(0)->setChecked(true);
    layout->addWidget(which);

    Panel1 = new QGroupBox(this);
    auto *panel = new QGridLayout(Panel1);
    auto *front = new QGroupBox(QStringLiteral("Frente"), Panel1);
    auto *frontBox = new QVBoxLayout(front);
    CheckBox1 = new QCheckBox(QStringLiteral("Incluir fotografia"), front);
    auto *orientation = new QGroupBox(QStringLiteral("Orientação"), front);
    auto *orientationRow = new QHBoxLayout(orientation);
    RadioGroup2 = new QButtonGroup(this);
    // Numbered the same way: 0 is portrait and 1 is landscape. printFront() passes checkedId() ==
    // 1 as the landscape argument.
    for (const QString &caption : {QStringLiteral("Retrato"), QStringLiteral("Paisagem")}) {
        auto *b = new QRadioButton(caption, orientation);
        RadioGroup2->addButton(b, int(RadioGroup2->buttons().size()));
        orientationRow->addWidget(b);
    }
    RadioGroup2->button(0)->setChecked(true);
    sBitBtn1 = new QPushButton(QStringLiteral("Imprimir"), front);
    sBitBtn2 = new QPushButton(QStringLiteral("Gerar PDF"), front);
    QPushButton *frontPrint = sBitBtn1, *frontPdf = sBitBtn2;
    frontBox->addWidget(CheckBox1);
    frontBox->addWidget(orientation);
    frontBox->addWidget(sBitBtn1);
    frontBox->addWidget(sBitBtn2);
    auto *back = new QGroupBox(QStringLiteral("Verso"), Panel1);
    auto *backBox = new QVBoxLayout(back);
    CheckBox2 = new QCheckBox(QStringLiteral("Verso sem informações"), back);
    sButton1 = new QPushButton(QStringLiteral("Imprimir"), back);
    sButton4 = new QPushButton(QStringLiteral("Gera PDF"), back);
    backBox->addWidget(CheckBox2);
    backBox->addWidget(sButton1);
    backBox->addWidget(sButton4);
    panel->addWidget(front, 0, 0);
    panel->addWidget(back, 0, 1);
    auto *counts = new QGridLayout;
    const QStringList captions = {QStringLiteral("Férias......................"), QStringLiteral("Contr. Sindicais......."),
                                  QStringLiteral("Acid. Trabalho........"), QStringLiteral("Alt. Salário..............")};
    QList<QLabel *> countLabels;
    for (int i = 0; i < 4; ++i) {
        counts->addWidget(new QLabel(captions[i], Panel1), i, 0);
        countLabels << new QLabel(Panel1);
        counts->addWidget(countLabels.last(), i, 1);
    }
    // The vacations are the first caption and the first count statement, so the first label is
    // theirs.
    Label5 = countLabels.first();
    panel->addLayout(counts, 1, 0, 1, 2);
    Panel1->hide();
    layout->addWidget(Panel1);

    const QList<QPushButton *> buttons = addButtonRow(
        layout, {QStringLiteral("Imprimir"), QStringLiteral("Gera PDF"), QStringLiteral("Gera Imagem"), QStringLiteral("Fecha")}, this);
    sButton2 = buttons[0];
    sButton5 = buttons[1];
    sButton6 = buttons[2];
    QPushButton *close = buttons[3];
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of these and start a print while the clerk is only moving between fields.
    for (QPushButton *b : {sButton1, sButton4, frontPrint, frontPdf})
        b->setAutoDefault(false);

    QString error;
    // Without exactly one row the heading stays unfilled, and the print methods return before
    // producing anything.
    m_row = EmployeeDocuments::readEmployee(context().MatriculaAtual, context().EmpresaAtual, &error);
    if (m_row && m_row->rowCount() == 1)
        who.show(*m_row);
    // The counts of the four detail tables (`TForm11.FormActivate`).
    const QVariantMap key{{QStringLiteral("n"), context().MatriculaAtual}, {QStringLiteral("e"), context().EmpresaAtual}};
    // Same order as the captions, because the index pairs a count with its label. The accidents
    // table calls the employee number Numero, the others Matricula, yet all four take the same two
    // binds. These are full counts: with 15 vacations the label shows 15, while GeraVerso() cuts
    // the printed back to 10.
    const char *const countSql[] = {
        "select count(*) from ferias where (Matricula = :n) and (Empresa = :e)",
        "select count(*) from contribsindicais where (Matricula = :n) and (Empresa = :e)",
        "select count(*) from acidentes where (Numero = :n) and (Empresa = :e)",
        "select count(*) from aumentossalariais where (Matricula = :n) and (Empresa = :e)",
    };
    for (int i = 0; i < 4; ++i) {
        QVariant n;
        // A count that could not be read leaves its label blank, so it can be told from a real 0.
        if (Statement::scalar(QString::fromUtf8(countSql[i]), key, &n).ok())
            countLabels[i]->setText(n.toString());
    }

    // Both radio groups (`TForm11.RadioGroup1Click`). Standard card: "Imprimir" (`TForm11.sButton2Click`), "Gera PDF"
    // (`TForm11.sButton5Click`), "Gera Imagem" (`TForm11.sButton6Click`); back: `TForm11.sButton1Click`,
    // `TForm11.sButton4Click`; front: `TForm11.sBitBtn1Click`, `TForm11.sBitBtn2Click`.
    connect(RadioGroup1, &QButtonGroup::idToggled, this, [this](int, bool on) {
        // Changing the choice emits idToggled twice, once for the button going off and once for
        // the one going on. Only the second is acted on, when the new choice is in place.
        if (on)
            enableButtons();
    });
    connect(sButton2, &QPushButton::clicked, this, [this] { printCard(OutputKind::Screen); });
    connect(sButton5, &QPushButton::clicked, this, [this] { printCard(OutputKind::Pdf); });
    connect(sButton6, &QPushButton::clicked, this, [this] { saveImage(); });
    connect(sButton1, &QPushButton::clicked, this, [this] { printBack(OutputKind::Screen); });
    connect(sBitBtn1, &QPushButton::clicked, this, [this] { printFront(OutputKind::Screen); });
    connect(sBitBtn2, &QPushButton::clicked, this, [this] { printFront(OutputKind::Pdf); });
    connect(sButton4, &QPushButton::clicked, this, [this] { printBack(OutputKind::Pdf); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    enableButtons();
    EnterNavigation::install(this);
}

TForm11::~TForm11() = default;

// Opening the window (`TForm11.FormShow`).
void TForm11::showEvent(QShowEvent *event)
{
    enableButtons();
    QDialog::showEvent(event);
}

// Matches the buttons to the chosen card and to whether a PDF can be made. With A4 chosen and no
// PDF available, the panel is shown and sBitBtn1 works, while sBitBtn2, sButton4 and the three
// standard buttons are disabled. sButton1 is not set here: it sits inside Panel1 and is hidden
// along with it.
void TForm11::enableButtons()
{
    const bool a4 = RadioGroup1->checkedId() == 1;
    const bool pdf = ReportOutput::pdfAvailable();
    Panel1->setVisible(a4);
    sButton2->setEnabled(!a4);
    sButton6->setEnabled(!a4);
    sButton5->setEnabled(!a4 && pdf);
    sButton4->setEnabled(a4 && pdf);
    sBitBtn1->setEnabled(a4);
    sBitBtn2->setEnabled(a4 && pdf);
}

// The fronts, the photograph only with "Incluir fotografia" (`TForm11.CheckBox1Click`).
bool TForm11::printFront(OutputKind kind)
{
    // The method is public, so it can be called without its button and checks the choice itself.
    // The row count is tested before first(), which must not be called on an empty list.
    if (RadioGroup1->checkedId() != 1 || !m_row || m_row->rowCount() != 1)
        return false;
    const QVariantList &row = m_row->rows().first();
    // QVariantList::value() gives an invalid QVariant for an index outside the row instead of
    // failing.
    const auto value = [&](const char *field) { return row.value(m_row->indexOf(QLatin1String(field))); };
    Report::Run run(EmployeeDocuments::front(RadioGroup2->checkedId() == 1));
    run.setSource(m_row);
    EmployeeDocuments::fillFront(run, value("CasadoBrasileira"), value("Naturalizado"), value("Filhosbrasileiros"), value("Optante"),
                                 CheckBox1->isChecked());
    return ReportOutput::print(run, kind, this);
}

bool TForm11::printCard(OutputKind kind)
{
    if (RadioGroup1->checkedId() != 0 || !m_row || m_row->rowCount() != 1)
        return false;
    Report::Run run(EmployeeDocuments::standardCard());
    run.setSource(m_row);
    // This line is composed from the date and set as a text. A null date column becomes a null
    // QDate, which gives an empty line.
    run.setText(QStringLiteral("DataRegistro"),
                EmployeeDocuments::registrationDateLine(m_row->rows().first().value(m_row->indexOf(QStringLiteral("dataregistro"))).toDate()));
    // Only the standard card goes through the preview; the front and the back pass either kind
    // straight to print().
    return kind == OutputKind::Screen ? ReportOutput::previewThenPrint(run, this) : ReportOutput::print(run, kind, this);
}

// Asks for a name, builds the card as a document and writes its pictures. The list is empty when
// the dialog is cancelled or the build fails; after a failed save the user is warned and whatever
// SalvaImagem() reported as written is still returned.
QStringList TForm11::saveImage()
{
    if (RadioGroup1->checkedId() != 0 || !m_row || m_row->rowCount() != 1)
        return {};
    // The program's folder is not writable here: the dialog starts in the user's pictures.
    int filter = 1;
    const QString chosen = Dialogs::saveFile(QStringLiteral("Salvar imagem"),
                                             QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                             QStringLiteral("JPEG Image File (*.jpg);;Bitmaps (*.bmp)"), this, &filter);
    if (chosen.isEmpty())
        return {};
    Report::Run run(EmployeeDocuments::standardCard());
    run.setSource(m_row);
    run.setText(QStringLiteral("DataRegistro"),
                EmployeeDocuments::registrationDateLine(m_row->rows().first().value(m_row->indexOf(QStringLiteral("dataregistro"))).toDate()));
    Report::Document doc;
    if (!ReportOutput::build(run, doc, this))
        return {};
    const QFileInfo file(chosen);
    QString error;
    // The folder and the name without its last extension are passed on: "ficha.jpg" becomes
    // "ficha" in the chosen folder. The format follows the filter picked in the dialog, not the
    // extension typed: the second filter gives 0, otherwise 1.
    const QStringList written = SalvaImagem(doc, file.dir().filePath(file.completeBaseName()), filter == 2 ? 0 : 1, &error);
    if (!error.isEmpty())
        Dialogs::warning(QStringLiteral("Não foi possível salvar a imagem: ") + error, this);
    return written;
}

bool TForm11::printBack(OutputKind kind)
{
    if (RadioGroup1->checkedId() != 1 || !m_row || m_row->rowCount() != 1)
        return false;
    EmployeeDocuments::Back back;
    // With "Verso sem informações" ticked no detail table is read, and the four lists stay empty.
    if (!CheckBox2->isChecked()) {
        QString error;
        // Read anew at every print, so the rows can be newer than the counts shown since the
        // window was opened. A failed read stops here, and no partly filled back is printed.
        if (!EmployeeDocuments::GeraVerso(context().MatriculaAtual, context().EmpresaAtual, &back, &error)) {
            Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + error, this);
            return false;
        }
    }
    Report::Run run(EmployeeDocuments::backLayout());
    run.setSource(m_row);
    EmployeeDocuments::fillBack(run, back);
    return ReportOutput::print(run, kind, this);
}
