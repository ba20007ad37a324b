/*
 * Opens real report windows over a fixture database, gives them a period that cannot be used,
 * presses the report's button and checks that one message appears and no page comes out. Each data
 * row carries an Opener, a function that builds a fresh window and tells which two dates and which
 * button to use, so the two test bodies need no window class. Rows are filled in before a test
 * body creates its database, so they hold functions instead of windows, and the body calls the
 * opener after opening its fixture. One test sets the dates directly and checks the focus; the
 * other types them key by key, clicks twice and also looks for files.
 */
#include "attendance/advances/advance_receipts.h"
#include "attendance/advances/advances_listing.h"
#include "attendance/payroll/accounting_window.h"
#include "attendance/reports/summary_window.h"
#include "core/listing/listing_window.h"
#include "employees/registers/register_window.h"
#include "events/benefits/benefit_listing.h"
#include "events/items/item_register.h"
#include "events/meals/meal_listing.h"
#include "platform/report/output/preview.h"
#include "platform/widgets/editors/date_edit.h"
#include "reports/listings/listing_windows.h"
#include "reports/sheets/rest_interval_sheet.h"
#include "reports/vouchers/receipt_window.h"
#include "reports/vouchers/voucher_window.h"
#include "tests/data/data_fixture.h"
#include "tests/report/output_seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Every report window that takes a period refuses to print without both of its dates: one
// message, the focus on the empty date, and no page.
class TstPeriodWindows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row, so
    // the two names must change together.
    void refusesAnIncompletePeriod_data();
    void refusesAnIncompletePeriod();
    void printsNothingForATypedPeriodThatIsNone_data();
    void printsNothingForATypedPeriodThatIsNone();
};

namespace {

// Owns the dialog; both dates are children of it and die with it. The helpers fill this struct by
// position in braces, so the order of the members matters.
struct Window {
    std::unique_ptr<QDialog> dialog;
    DateEdit *from = nullptr;
    DateEdit *to = nullptr;
    // Caption to search for, used while buttonName is empty.
    QString button;
    QString buttonName; // when the caption is not the only one
    // Only the typed-period test calls this. Openers of the other test do their choosing
    // themselves, before the window is shown.
    std::function<void(QDialog &)> ready{}; // what the clerk chooses first, once the window is shown
};

using Opener = std::function<Window()>;

// W is deduced from the two member pointers, so a call such as open(&TForm47::DateEdit1, ...) also
// settles which window is created.
template <class W>
Window open(DateEdit *W::*from, DateEdit *W::*to, const QString &button)
{
    auto *w = new W;
    return {std::unique_ptr<QDialog>(w), w->*from, w->*to, button, {}};
}

// A listing's period, by the names of its dates.
Window listing(ListingConfig config, const QString &from, const QString &to)
{
    // The names must be the object names of DateEdit children: findChild gives null for an unknown
    // name, and the tests use both dates without checking them.
    auto *w = new ListingWindow(std::move(config));
    return {std::unique_ptr<QDialog>(w), w->findChild<DateEdit *>(from), w->findChild<DateEdit *>(to), QStringLiteral("Imprimir"), {}};
}

// Chooses the first company of a window's list, as a click on it does.
void firstCompany(QComboBox *list)
{
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand. The company must already be in the list, as findText gives -1
    // otherwise.
    list->setCurrentIndex(list->findText(QStringLiteral("Filial 01 Serviços Ltda")));
    emit list->activated(list->currentIndex());
}

// Replaces what a date holds by `keys`, typed as the clerk types them ("" empties it).
void retype(DateEdit *date, const QString &keys)
{
    // Delete clears the selected text, then home(false) puts the cursor at the start without
    // selecting, so the first key lands in the first position. With empty keys nothing is typed
    // and the date stays cleared.
    date->setFocus();
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    date->home(false);
    QTest::keyClicks(date, keys);
}

// The voucher windows on November 2026, their absences taken off.
template <class W>
void novemberPeriod(W &w)
{
    // A complete main period leaves the base period, DateEdit3 and DateEdit4, as the one at fault
    // in the rows that use this.
    w.DateEdit1->setDate(QDate(2026, 11, 1));
    w.DateEdit2->setDate(QDate(2026, 11, 30));
    w.CheckBox1->setChecked(true);
}

// Finds a button by its exact caption, passing over hidden and disabled ones, or gives null.
// Visibility counts only once the dialog is shown, so call it after show().
QPushButton *visibleButton(QWidget &w, const QString &caption)
{
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == caption && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

} // namespace

// Lets a std::function travel through a test table column. It has to stand outside any namespace
// and before the first addColumn<Opener>.
Q_DECLARE_METATYPE(Opener)

void TstPeriodWindows::refusesAnIncompletePeriod_data()
{
    QTest::addColumn<Opener>("opener");
    // True fills the start and expects the focus on the end; false leaves both blank and expects
    // the focus on the start.
    QTest::addColumn<bool>("onlyTheEndEmpty");
    QTest::addColumn<QString>("message");
    const Opener vouchers = [] { return open(&TForm47::DateEdit1, &TForm47::DateEdit2, QStringLiteral("Imprimir")); };
    const Opener receipt = [] { return open(&TForm73::DateEdit1, &TForm73::DateEdit2, QStringLiteral("Imprimir")); };
    const Opener advances = [] { return open(&TForm100::DateEdit1, &TForm100::DateEdit2, QStringLiteral("Imprimir")); };
    const Opener restSheet = [] { return open(&TForm93::DataInicio, &TForm93::DataFim, QStringLiteral("Imprime selecionados")); };
    const Opener meals = [] { return listing(Meals::mealListing(), QStringLiteral("RefeicaoDe"), QStringLiteral("RefeicaoAte")); };
    // The benefits' start period counts once its "Todos" is unticked.
    const Opener benefits = [] {
        Window w = listing(Benefits::benefitListing(), QStringLiteral("InicioDe"), QStringLiteral("InicioAte"));
        w.dialog->findChild<QCheckBox *>(QStringLiteral("InicioTodos"))->setChecked(false);
        return w;
    };
    // The stock report's purchases of a period, from the items' register.
    const Opener stock = [] {
        auto *w = new RegisterWindow(Items::itemRegister());
        // The dialog itself is not on screen yet, so this only marks the panel to appear along
        // with it.
        w->findChild<QWidget *>(QStringLiteral("Impressao"))->show();
        w->findChild<QCheckBox *>(QStringLiteral("IncluirAquisicoes"))->setChecked(true);
        w->findChild<QCheckBox *>(QStringLiteral("AquisicoesTodo"))->setChecked(false);
        // The caption stays empty, which makes the test look the button up by its object name.
        return Window{std::unique_ptr<QDialog>(w), w->findChild<DateEdit *>(QStringLiteral("AquisicoesDe")),
                      w->findChild<DateEdit *>(QStringLiteral("AquisicoesAte")), QString(), QStringLiteral("ImpressaoImprimir")};
    };
    // The benefits' end period, with its own "Todos".
    const Opener benefitsEnd = [] {
        Window w = listing(Benefits::benefitListing(), QStringLiteral("TerminoDe"), QStringLiteral("TerminoAte"));
        w.dialog->findChild<QCheckBox *>(QStringLiteral("TerminoTodos"))->setChecked(false);
        return w;
    };
    // Where the period is the only date of the window the plain text says it all; beside other
    // dates it names the period by its caption.
    const QString noPeriod = QStringLiteral("Informe o período!");
    QTest::newRow("vale transporte, sem datas") << vouchers << false << noPeriod;
    QTest::newRow("vale transporte, sem o fim") << vouchers << true << noPeriod;
    QTest::newRow("recibo de vale transporte") << receipt << false << noPeriod;
    QTest::newRow("recibos de adiantamento, sem o fim") << advances << true << noPeriod;
    QTest::newRow("planilha intervalo de descanso") << restSheet << false << noPeriod;
    QTest::newRow("controle de refeições, sem o fim") << meals << true << noPeriod;
    // The plain literal fits the QString column because the test row converts it from UTF-8,
    // accents included.
    QTest::newRow("benefícios, início sem datas") << benefits << false << "Informe o período \"Período de início\"!";
    QTest::newRow("benefícios, término sem o fim") << benefitsEnd << true << "Informe o período \"Período de término\"!";
    QTest::newRow("estoque com aquisições, sem o fim") << stock << true << "Informe o período \"Período das aquisições\"!";
}

void TstPeriodWindows::refusesAnIncompletePeriod()
{
    QFETCH(Opener, opener);
    QFETCH(bool, onlyTheEndEmpty);
    QFETCH(QString, message);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario) VALUES "
                  "('00000001', 'Filial 01 Serviços Ltda', 'ANA SOUZA'), "
                  "('00000002', 'Filial 01 Serviços Ltda', 'BRUNO LIMA')"));
    f.open();
    int pages = 0;
    // Adds up the pages of each document sent to the preview, so a single page is enough to fail
    // the check after the click.
    Report::Preview::setHandler([&](const Report::Document &doc, Report::Preview::Mode) { pages += int(doc.pages.size()); });
    {
        // The inner block destroys the window before the handler is removed and before the fixture
        // goes.
        Window w = opener();
        w.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.dialog.get()));
        // Set after the window is shown, so these values replace whatever dates it opened with.
        w.from->setDate(onlyTheEndEmpty ? QDate(2024, 4, 1) : QDate());
        w.to->setDate(QDate());
        // Confirms that an invalid QDate really leaves the field blank, the state the refusal is
        // about.
        QVERIFY(w.to->isBlank());
        QPushButton *print = w.buttonName.isEmpty() ? visibleButton(*w.dialog, w.button)
                                                    : w.dialog->findChild<QPushButton *>(w.buttonName);
        QVERIFY(print);
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(pages, 0);
        // Comparing the whole list checks the wording and also that there was exactly one message.
        QCOMPARE(f.script.texts(), QStringList{message});
        // Focus may move a little after the click, so this retries. The cast gives both sides the
        // same type, as the comparison needs.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(onlyTheEndEmpty ? w.to : w.from));
    }
    // The handler refers to the local page counter, so it is taken off here.
    Report::Preview::setHandler({});
}

// A period typed as no period (left empty, typed in part, or ending before it starts) is refused
// at every click of the report's button, with one message each time and no page, in every window.
void TstPeriodWindows::printsNothingForATypedPeriodThatIsNone_data()
{
    QTest::addColumn<Opener>("opener");
    // Keys are day, month, year: "01122026" is 1 December 2026, while "301" stops after day 30 and
    // the first digit of the month.
    QTest::addColumn<QString>("fromKeys");
    QTest::addColumn<QString>("toKeys");
    QTest::addColumn<QString>("message");
    const QString noPeriod = QStringLiteral("Informe o período!");
    // A period is named by the caption the clerk reads beside it.
    const auto reversedOf = [](const char *caption) {
        return QStringLiteral("O período \"%1\" termina (01/11/2026) antes de começar (30/11/2026)").arg(QString::fromUtf8(caption));
    };
    // Wraps an opener to press another button, since listing() always sets "Imprimir".
    const auto withButton = [](Opener o, const QString &button) {
        return Opener([o, button] {
            Window w = o();
            w.button = button;
            return w;
        });
    };
    const Opener vouchers = [] { return open(&TForm47::DateEdit1, &TForm47::DateEdit2, QStringLiteral("Gera PDF")); };
    const Opener receipt = [] { return open(&TForm73::DateEdit1, &TForm73::DateEdit2, QStringLiteral("Imprimir")); };
    const Opener meals = [] { return listing(Meals::mealListing(), QStringLiteral("RefeicaoDe"), QStringLiteral("RefeicaoAte")); };
    const Opener accounting = [] {
        Window w = open(&TForm70::DateEdit1, &TForm70::DateEdit2, QStringLiteral("Imprimir"));
        // The cast holds because this same opener created the dialog as a TForm70.
        w.ready = [](QDialog &d) {
            auto *form = static_cast<TForm70 *>(&d);
            form->DBLookupComboBox1->setCurrentIndex(form->DBLookupComboBox1->findText(QStringLiteral("Filial 01 Serviços Ltda")));
        };
        return w;
    };
    const Opener summary = [] { return open(&TForm52::De, &TForm52::Ate, QStringLiteral("Imprimir")); };
    // Takes the function and not its result, so each opening builds its own configuration. It
    // suits listings whose dates are named DataDe and DataAte.
    const auto ofListing = [](ListingConfig (*config)()) {
        return Opener([config] { return listing(config(), QStringLiteral("DataDe"), QStringLiteral("DataAte")); });
    };
    const Opener dueDates = [] {
        Window w = listing(Listings::dueDates(), QStringLiteral("DataDe"), QStringLiteral("DataAte"));
        // A real mouse click, which is possible because ready runs once the window is on screen.
        w.ready = [](QDialog &d) { QTest::mouseClick(d.findChild<QAbstractButton *>(QStringLiteral("RadioButton1")), Qt::LeftButton); };
        return w;
    };
    const Opener advances = [] {
        Window w = listing(Advances::listingConfig(), QStringLiteral("DataDe"), QStringLiteral("DataAte"));
        w.ready = [](QDialog &d) { firstCompany(d.findChild<QComboBox *>(QStringLiteral("Empresa"))); };
        return w;
    };
    // The base period whose absences come off the vouchers: needed while they are taken off.
    const Opener vouchersBase = [] {
        Window w = open(&TForm47::DateEdit3, &TForm47::DateEdit4, QStringLiteral("Gera PDF"));
        w.ready = [](QDialog &d) { novemberPeriod(static_cast<TForm47 &>(d)); };
        return w;
    };
    const Opener receiptBase = [] {
        Window w = open(&TForm73::DateEdit3, &TForm73::DateEdit4, QStringLiteral("Imprimir"));
        w.ready = [](QDialog &d) { novemberPeriod(static_cast<TForm73 &>(d)); };
        return w;
    };
    const QString noBase = QStringLiteral("Informe o período base!");
    // Here the year alone reverses the period: 1 November comes before 30 November, but 2026 comes
    // after 2025. A comparison of day and month only would let it through.
    const QString baseReversed = QStringLiteral("O período \"Período base\" termina (30/11/2025) antes de começar (01/11/2026)");
    QTest::newRow("vale transporte mensal, fim pela metade") << vouchers << "01122026" << "301" << noPeriod;
    QTest::newRow("vale transporte mensal, invertido") << vouchers << "30112026" << "01112026" << reversedOf("Período");
    QTest::newRow("vale transporte mensal, base vazia") << vouchersBase << "" << "" << noBase;
    QTest::newRow("vale transporte mensal, base pela metade") << vouchersBase << "01112026" << "30/1" << noBase;
    QTest::newRow("vale transporte mensal, base invertida") << vouchersBase << "01112026" << "30112025" << baseReversed;
    QTest::newRow("recibo de vale transporte, fim pela metade") << receipt << "01122026" << "301" << noPeriod;
    QTest::newRow("recibo de vale transporte, base vazia") << receiptBase << "" << "" << noBase;
    // The incomplete date is the start this time, beside a complete end.
    QTest::newRow("recibo de vale transporte, base pela metade") << receiptBase << "3011" << "30112026" << noBase;
    QTest::newRow("recibo de vale transporte, base invertida") << receiptBase << "01112026" << "30112025" << baseReversed;
    QTest::newRow("refeições, fim pela metade") << withButton(meals, QStringLiteral("Gera PDF")) << "01122026" << "301" << noPeriod;
    QTest::newRow("relatório contábil, invertido") << accounting << "30112026" << "01112026" << reversedOf("Período base");
    QTest::newRow("resumo de frequência, invertido") << summary << "30112026" << "01112026" << reversedOf("Período");
    QTest::newRow("admitidos e demitidos, sem datas") << ofListing(&Listings::admittedDismissed) << "" << "" << noPeriod;
    QTest::newRow("admitidos e demitidos, invertido") << ofListing(&Listings::admittedDismissed) << "30112026" << "01112026"
                                                      << reversedOf("Período");
    QTest::newRow("cursos, sem datas") << ofListing(&Listings::courses) << "" << "" << noPeriod;
    QTest::newRow("ocorrências, início pela metade") << ofListing(&Listings::occurrences) << "01/1" << "30112026" << noPeriod;
    QTest::newRow("vencimentos, sem datas") << dueDates << "" << "" << noPeriod;
    QTest::newRow("adiantamentos no período, sem datas") << advances << "" << "" << noPeriod;
}

void TstPeriodWindows::printsNothingForATypedPeriodThatIsNone()
{
    QFETCH(Opener, opener);
    QFETCH(QString, fromKeys);
    QFETCH(QString, toKeys);
    QFETCH(QString, message);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')"));
    // Both admissions fall between 1 and 30 November 2026, the two dates that the reversed rows
    // type in the wrong order.
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario, admissao) VALUES "
                  "('00000001', 'Filial 01 Serviços Ltda', 'ANA SOUZA', '2026-11-10'), "
                  "('00000002', 'Filial 01 Serviços Ltda', 'BRUNO LIMA', '2026-11-20')"));
    f.open();
    QTemporaryDir dir;
    QStringList opened;
    // Must come before the opener runs. The folder and the list given here are what the checks
    // after each click look at.
    captureOutput(QDateTime(QDate(2026, 12, 14), QTime(10, 0)), dir.filePath(QStringLiteral("pdf")), &opened);
    context().ImpressoraPDF = QStringLiteral("PDF");
    context().IndiceImpressoraPDF = 0;
    int pages = 0;
    Report::Preview::setHandler([&](const Report::Document &doc, Report::Preview::Mode) { pages += int(doc.pages.size()); });
    {
        Window w = opener();
        w.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.dialog.get()));
        if (w.ready)
            w.ready(*w.dialog);
        retype(w.from, fromKeys);
        retype(w.to, toKeys);
        // Drops any message raised while choosing or typing, so that only those of the click are
        // counted.
        f.script.clear();
        // Searched for after the choices are made, so a button they reveal or enable can be found.
        QPushButton *print = visibleButton(*w.dialog, w.button);
        QVERIFY(print);
        // The second click shows that the refusal repeats and that the first one did not let the
        // period through.
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(print, Qt::LeftButton);
            // Waits for the message to arrive; on failure it prints all the texts received, joined
            // by bars.
            QTRY_VERIFY2(f.script.texts().size() == 1, qPrintable(f.script.texts().join(QStringLiteral(" | "))));
            // Looks for the expected text within the message, so words around it are accepted,
            // unlike the exact comparison in the other test.
            QVERIFY2(f.script.last().contains(message), qPrintable(f.script.last()));
            QCOMPARE(pages, 0);
            QVERIFY(opened.isEmpty());
            // A folder that was never created also lists no files, so it passes as well.
            QVERIFY(QDir(dir.filePath(QStringLiteral("pdf"))).entryList(QDir::Files).isEmpty());
            // Without this the next click would find two messages and fail the count.
            f.script.clear();
            // Past the time in which a second press on the button counts as part of the first click.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
        }
    }
    // Called after the block has destroyed the window, which therefore lives wholly under the
    // captured output.
    releaseOutput();
}

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstPeriodWindows)
#include "tst_period_windows.moc"
