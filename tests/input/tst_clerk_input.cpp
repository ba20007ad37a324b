#include "attendance/advances/advances_listing.h"
#include "attendance/entry/entry_window.h"
#include "attendance/payroll/accounting_window.h"
#include "core/listing/listing_window.h"
#include "employees/record/dialogs/child_dialogs.h"
#include "employees/record/dialogs/course_dialog.h"
#include "employees/record/employee_record.h"
#include "employees/record/tabs/detail_tab.h"
#include "employees/record/tabs/tab_admissionais.h"
#include "employees/record/tabs/tab_cursos.h"
#include "employees/record/tabs/tab_emprestimos.h"
#include "employees/record/tabs/tab_pessoais.h"
#include "employees/record/tabs/tab_registro.h"
#include "employees/record/tabs/tab_sal_familia.h"
#include "platform/base/dialogs.h"
#include "platform/desktop/qt_translations.h"
#include "platform/dataset/dataset.h"
#include "platform/printing/printers.h"
#include "platform/report/output/pdf_printer.h"
#include "platform/widgets/choices/choice_combo.h"
#include "platform/widgets/editors/date_edit.h"
#include "reports/employee_documents/sender_window.h"
#include "reports/user_report/user_report_window.h"
#include "tests/employees/record_fixture.h"
#include "tests/input/text_ways.h"
#include "tests/report/output_seams.h"
#include "tests/support/list_clicks.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include "platform/report/layout/catalogue.h"

namespace {
// The layouts printed here, which print only once catalogued.
const Report::Catalogued testLayouts{"TFormTeste"};
} // namespace

// The windows driven as a clerk drives them: the wheel over boxes, pop-up lists opened and chosen
// from with the mouse, the focus moving on with Tab, Enter and Esc pressed, buttons clicked twice.
namespace {

// A listing with both editable filter lists, over the companies themselves.
ListingConfig companiesListing()
{
    ListingConfig c;
    c.className = QStringLiteral("TFormTeste");
    c.caption = QStringLiteral("Relação de empresas");
    c.title = QStringLiteral("RELAÇÃO DE EMPRESAS");
    c.filters.company = true;
    c.filters.companyCondition = QStringLiteral("(NomeEmpresa = :vEmpresa)");
    c.filters.sector = true;
    c.filters.sectorCondition = QStringLiteral("(NomeEmpresa <> :vUnidade)");
    c.filters.sectorParam = QStringLiteral("vUnidade");
    c.baseSelect = QStringLiteral("select NomeEmpresa as Empresa from empresas");
    c.columns = {{QStringLiteral("Empresa"), QStringLiteral("Empresa"), 80}};
    return c;
}

bool seed(RecordFixture &f)
{
    return f.sql("INSERT INTO titular (Empresa) VALUES ('Matriz')")
        && f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa'), ('Beta')")
        && f.sql("INSERT INTO unidades (Unidade) VALUES ('Loja'), ('Obra')")
        && f.sql("INSERT INTO remetentes (Remetente) VALUES ('Ana'), ('Bia')")
        && f.sql("INSERT INTO registro (numero, Empresa, funcionario, lotacao, admissao, horatrabalhode, intervalode, "
                 "intervaloate, horatrabalhoate) VALUES ('00000001', 'Alfa', 'ANA', 'Loja', '2024-03-15', '08:00', "
                 "'12:00', '13:00', '17:00')");
}

// The session of every case: its rows, the data module and the record open on the employee.
bool start(RecordFixture &f)
{
    if (!f.ok() || !seed(f))
        return false;
    f.open();
    return true;
}

// The focus put on `w` as Tab puts it; false when it did not get there.
bool focusOn(QWidget *w)
{
    w->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([w] { return w->hasFocus(); }, 2000);
}

// The windows of the cases, each with the box that a case works on.
struct Window {
    std::unique_ptr<QWidget> window;
    QComboBox *box = nullptr;
};

Window open(const QString &kind)
{
    Window w;
    if (kind == QLatin1String("listing company") || kind == QLatin1String("listing sector")) {
        auto *l = new ListingWindow(companiesListing());
        w.window.reset(l);
        w.box = kind.endsWith(QLatin1String("company")) ? l->companyList() : l->sectorList();
    } else if (kind == QLatin1String("advances company")) {
        auto *l = new ListingWindow(Advances::listingConfig());
        w.window.reset(l);
        w.box = l->companyList();
    } else if (kind == QLatin1String("accounting company")) {
        auto *a = new TForm70;
        w.window.reset(a);
        w.box = a->DBLookupComboBox1;
    } else if (kind == QLatin1String("sender to")) {
        auto *s = new TForm6;
        w.window.reset(s);
        w.box = s->Para;
    } else if (kind == QLatin1String("user report order")) {
        w.window.reset(new TForm40);
        w.box = w.window->findChild<QComboBox *>(QStringLiteral("ComboBox2"));
    }
    if (w.window) {
        w.window->show();
        w.window->activateWindow();
        (void)QTest::qWaitForWindowActive(w.window.get());
    }
    return w;
}

// One notch of the wheel over the middle of `w`, downwards.
void turnWheel(QWidget *w)
{
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Another control of the box's window that takes the focus.
QWidget *elsewhere(QWidget *box)
{
    for (QWidget *w = box->nextInFocusChain(); w && w != box; w = w->nextInFocusChain())
        if (w->window() == box->window() && !box->isAncestorOf(w) && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

// The program's own message boxes, each read for a moment and closed with a click on its button,
// as the clerk does; every box really shown is noted, also one stacked over another.
class RealBoxes : public QObject {
public:
    RealBoxes() : m_previous(&Dialogs::provider())
    {
        Dialogs::setProvider(nullptr);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || m_seen.contains(box))
                return;
            m_seen << box;
            texts << box->text();
            QPointer<QMessageBox> read(box);
            QTimer::singleShot(150, this, [read] {
                if (read && !read->buttons().isEmpty())
                    QTest::mouseClick(read->buttons().first(), Qt::LeftButton);
            });
        });
        m_poll.start(10);
    }
    ~RealBoxes() override { Dialogs::setProvider(m_previous); }
    QStringList texts;

private:
    Dialogs::Provider *m_previous;
    QTimer m_poll;
    QList<QMessageBox *> m_seen;
};

} // namespace

class TestClerkInput : public QObject {
    Q_OBJECT
private slots:
    void wheelTurnsOnlyTheFocusedBox_data();
    void wheelTurnsOnlyTheFocusedBox();
    void wheelOverTheRecordScrollsItsPage();
    void leaveCheckWaitsForTheFocusToLeave_data();
    void leaveCheckWaitsForTheFocusToLeave();
    void clickOnFechaAfterAnEmptyBoxCloses();
    void leaveCheckAndButtonCheckTellOnce_data();
    void leaveCheckAndButtonCheckTellOnce();
    void senderWarnsBeforePrintingWhenLeftByAClick();
    void enterLeavesAnEditableList_data();
    void enterLeavesAnEditableList();
    void escapeInTheScheduleEntryClosesAsItsCloseDoes();
    void escapeInTheChildEntryIsCancela();
    void doubleClickOnGeraPdfWritesOneFile();
    void longListOfRefusalsScrolls();
    void refusedValueLeftForAnotherTabComesBack_data();
    void refusedValueLeftForAnotherTabComesBack();
    void menuPasteIntoTheRecordIsWholeOrRefused();
    void mouseLeavingARefusedValueKeepsTheRecord_data();
    void mouseLeavingARefusedValueKeepsTheRecord();
    void mouseLeavingARefusedDateOfACourse();
    void companyChosenFromARefusedDateToldOnce();
    void companyChosenOverARefusedLoanTimeToldOnce();
    void companyMoveKeepsALoanTimeItRefused();
    void tabOutOfTheRecordFromARefusedDateToldOnce();
};

void TestClerkInput::wheelTurnsOnlyTheFocusedBox_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"listing company", "listing sector", "advances company", "accounting company",
                             "sender to", "user report order"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestClerkInput::wheelTurnsOnlyTheFocusedBox()
{
    QFETCH(QString, kind);
    RecordFixture f;
    QVERIFY2(start(f), qPrintable(f.error()));
    Window w = open(kind);
    QVERIFY(w.box && w.box->count() > 1);
    w.box->setCurrentIndex(0);
    QWidget *other = elsewhere(w.box);
    QVERIFY(other);
    QVERIFY(focusOn(other));
    // The wheel gives the box no focus, and the box keeps its choice.
    QVERIFY(w.box->focusPolicy() != Qt::WheelFocus);
    const QString before = w.box->currentText();
    turnWheel(w.box);
    if (w.box->lineEdit())
        turnWheel(w.box->lineEdit());
    QCOMPARE(w.box->currentText(), before);
    QVERIFY(other->hasFocus());
    QVERIFY2(f.script.texts().isEmpty(), qPrintable(f.script.texts().join('|')));
    // With the focus, the wheel turns it.
    QVERIFY(focusOn(w.box));
    turnWheel(w.box);
    QVERIFY(w.box->currentText() != before);
}

void TestClerkInput::wheelOverTheRecordScrollsItsPage()
{
    RecordFixture f;
    QVERIFY2(start(f), qPrintable(f.error()));
    EmployeeRecordArea &a = *f.area;
    a.resize(900, 300);
    auto *unidade = a.admissionais->findChild<QComboBox *>(QStringLiteral("lotacao"));
    QVERIFY(unidade);
    for (int i = 0; i < a.PageControl1->count(); ++i)
        if (a.PageControl1->widget(i)->isAncestorOf(unidade))
            a.PageControl1->setCurrentIndex(i);
    QScrollArea *page = nullptr;
    for (QWidget *p = unidade->parentWidget(); p && !page; p = p->parentWidget())
        page = qobject_cast<QScrollArea *>(p);
    QVERIFY(page);
    page->ensureWidgetVisible(unidade);
    QTRY_VERIFY(unidade->isVisible());
    QScrollBar *bar = page->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);
    page->ensureWidgetVisible(unidade);
    const int at = bar->value();
    const QString before = unidade->currentText();
    QVERIFY(!unidade->hasFocus());
    turnWheel(unidade);
    QCOMPARE(unidade->currentText(), before);
    QVERIFY(!unidade->hasFocus());
    QVERIFY2(bar->value() > at, qPrintable(QString::number(bar->value())));
}

void TestClerkInput::leaveCheckWaitsForTheFocusToLeave_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("choose"); // the item chosen in the open list; empty: the list is closed with Esc
    QTest::addColumn<QString>("message");
    QTest::newRow("accounting, no company") << "accounting company" << QString() << "Informa a empresa!";
    QTest::newRow("advances, no company") << "advances company" << QString() << "Informa a empresa!";
    QTest::newRow("sender, to = from") << "sender to" << "Ana" << "Destinatário e remetentes são os mesmos";
    QTest::newRow("user report, order skipped") << "user report order" << "Cargo" << "Selecione na sequencia";
}

void TestClerkInput::leaveCheckWaitsForTheFocusToLeave()
{
    QFETCH(QString, kind);
    QFETCH(QString, choose);
    QFETCH(QString, message);
    RecordFixture f;
    QVERIFY2(start(f), qPrintable(f.error()));
    Window w = open(kind);
    QVERIFY(w.box);
    // "Para" already equal to "De" when its list is opened.
    if (auto *sender = qobject_cast<TForm6 *>(w.window.get())) {
        sender->De->setCurrentIndex(sender->De->findText(QStringLiteral("Ana")));
        sender->Para->setCurrentIndex(sender->Para->findText(QStringLiteral("Ana")));
    }
    if (kind == QLatin1String("user report order")) {
        auto *first = w.window->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        first->setCurrentIndex(-1);
        first->setEditText(QString());
    }
    QVERIFY(focusOn(w.box));
    f.script.clear();

    // Its own list opening and closing is no leave.
    QAbstractItemView *view = openList(w.box);
    QVERIFY(view);
    QVERIFY2(f.script.texts().isEmpty(), qPrintable(f.script.texts().join('|')));
    if (choose.isEmpty()) {
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!view->isVisible());
    } else {
        QVERIFY(clickListItem(w.box, choose));
        QCOMPARE(w.box->currentText(), choose);
    }
    QVERIFY(w.window->isVisible());
    QVERIFY2(f.script.texts().isEmpty(), qPrintable(f.script.texts().join('|')));

    // Moving on to the next control: the message, once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::qWait(50);
    QCOMPARE(f.script.texts(), QStringList{message});
}

void TestClerkInput::clickOnFechaAfterAnEmptyBoxCloses()
{
    RecordFixture f;
    QVERIFY2(start(f), qPrintable(f.error()));
    Window w = open(QStringLiteral("accounting company"));
    auto *accounting = static_cast<TForm70 *>(w.window.get());
    QVERIFY(focusOn(w.box));
    // The click that takes the focus from the empty box closes the window; the box's check does not
    // stand in its way, and a closed window has nothing to be told.
    QTest::mouseClick(accounting->sButton1, Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(!accounting->isVisible());
    QVERIFY2(f.script.texts().isEmpty(), qPrintable(f.script.texts().join('|')));

    // Clicking another control of the window: told once, after the click.
    Window again = open(QStringLiteral("accounting company"));
    accounting = static_cast<TForm70 *>(again.window.get());
    QVERIFY(focusOn(again.box));
    QTest::mouseClick(accounting->DateEdit1, Qt::LeftButton);
    QTRY_COMPARE(f.script.texts(), QStringList{QStringLiteral("Informa a empresa!")});
    QTest::qWait(50);
    QCOMPARE(f.script.texts().size(), 1);
}

void TestClerkInput::leaveCheckAndButtonCheckTellOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("accounting") << "accounting company";
    QTest::newRow("advances") << "advances company";
}

void TestClerkInput::leaveCheckAndButtonCheckTellOnce()
{
    QFETCH(QString, kind);
    RecordFixture f;
    QVERIFY2(start(f), qPrintable(f.error()));
    Window w = open(kind);
    QVERIFY(w.box);
    w.box->setCurrentIndex(-1);
    QVERIFY(focusOn(w.box));
    QAbstractItemView *view = openList(w.box);
    QVERIFY(view);
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!view->isVisible());
    QPushButton *imprimir = nullptr;
    if (auto *accounting = qobject_cast<TForm70 *>(w.window.get()))
        imprimir = accounting->sButton5;
    else
        imprimir = static_cast<ListingWindow *>(w.window.get())->button(QStringLiteral("Imprimir"));
    QVERIFY(imprimir);
    RealBoxes boxes;
    // The button's own check tells it; the box left by the click has nothing more to say.
    QTest::mouseClick(imprimir, Qt::LeftButton);
    QTest::qWait(500);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().startsWith(QStringLiteral("Inform")), qPrintable(boxes.texts.first()));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(w.window->isVisible());
}

void TestClerkInput::senderWarnsBeforePrintingWhenLeftByAClick()
{
    RecordFixture f;
    QVERIFY2(start(f), qPrintable(f.error()));
    for (const char *leaving : {"click", "Tab"}) {
        Window w = open(QStringLiteral("sender to"));
        auto *sender = static_cast<TForm6 *>(w.window.get());
        QVERIFY(focusOn(sender->De));
        QVERIFY(openList(sender->De));
        QVERIFY(clickListItem(sender->De, QStringLiteral("Ana")));
        QVERIFY(focusOn(sender->Para));
        QVERIFY(openList(sender->Para));
        QVERIFY(clickListItem(sender->Para, QStringLiteral("Ana")));
        QPushButton *ok = nullptr;
        for (QPushButton *b : sender->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("OK"))
                ok = b;
        QVERIFY(ok);
        RealBoxes boxes;
        if (QLatin1String(leaving) == QLatin1String("Tab")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(boxes.texts.size(), 1);
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        QTest::mouseClick(ok, Qt::LeftButton);
        QTest::qWait(300);
        // Warned once, however the box was left, and the window closed for the form to be printed.
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Destinatário e remetentes são os mesmos")});
        QVERIFY(!sender->isVisible());
        QCOMPARE(sender->result(), int(QDialog::Accepted));
        QCOMPARE(sender->Remetente, QStringLiteral("Ana"));
        QCOMPARE(sender->Destinatario, QStringLiteral("Ana"));
    }
}

void TestClerkInput::enterLeavesAnEditableList_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("listOpen");
    QTest::newRow("company typed") << "listing company" << false;
    QTest::newRow("sector typed") << "listing sector" << false;
    QTest::newRow("company from its list") << "listing company" << true;
}

void TestClerkInput::enterLeavesAnEditableList()
{
    QFETCH(QString, kind);
    QFETCH(bool, listOpen);
    RecordFixture f;
    QVERIFY2(start(f), qPrintable(f.error()));
    Window w = open(kind);
    QVERIFY(w.box && w.box->isEditable());
    const int items = w.box->count();
    QVERIFY(focusOn(w.box));
    if (listOpen) {
        QAbstractItemView *view = openList(w.box);
        QVERIFY(view);
        QVERIFY(clickListItem(w.box, QStringLiteral("Beta")));
        QTRY_VERIFY(w.box->hasFocus());
    } else {
        w.box->lineEdit()->selectAll();
        QTest::keyClicks(w.box, QStringLiteral("Beta"));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(20);
    QVERIFY2(!w.box->hasFocus(), qPrintable(kind));
    // The next key belongs to the next control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
    QCOMPARE(w.box->currentText(), QStringLiteral("Beta"));
    QCOMPARE(w.box->count(), items);
}

void TestClerkInput::escapeInTheScheduleEntryClosesAsItsCloseDoes()
{
    RecordFixture f;
    QVERIFY2(start(f), qPrintable(f.error()));
    Dataset &escala = *DM().TblEscala;
    TForm50 w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // A row started without its date.
    QTest::mouseClick(w.NovoEscala, Qt::LeftButton);
    QVERIFY(escala.isEditing());
    f.script.clear();
    f.script.no();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The close steps ran: asked before dropping the row, and the clerk kept it.
    QCOMPARE(f.script.texts(),
             QStringList{QStringLiteral("Este registro está sem data e não será gravado. Deseja descartá-lo?")});
    QVERIFY(w.isVisible());
    QVERIFY(escala.isEditing());
    // Typing a date: Esc stores it at once, as the close box does, and the filter goes off.
    w.DataDe->setFocus();
    w.DataDe->setCursorPosition(0);
    QTest::keyClicks(w.DataDe, QStringLiteral("15012024"));
    (void)escala.setFilter(QStringLiteral("DataDe >= '2030-01-01'"));
    f.script.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!w.isVisible());
    QVERIFY2(f.script.texts().isEmpty(), qPrintable(f.script.texts().join('|')));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM escala WHERE DataDe = '2024-01-15'").toInt(), 1);
    QVERIFY(escala.filter().isEmpty());
}

void TestClerkInput::escapeInTheChildEntryIsCancela()
{
    RecordFixture f;
    QVERIFY2(start(f), qPrintable(f.error()));
    EmployeeRecordArea &a = *f.area;
    auto *tab = a.PageControl1->findChild<SalFamiliaTab *>();
    QVERIFY(tab);
    bool shown = false;
    bool movedOn = false;
    bool closedByEscape = false;
    whenShown<TEntradaFilhoMenor>([&](TEntradaFilhoMenor *d) {
        shown = true;
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        d->filho->setFocus();
        QTest::keyClicks(d->filho, QStringLiteral("JOAO"));
        QTest::keyClick(d->filho, Qt::Key_Tab);
        // Esc where the dialog's focus now is, whichever window the desktop made active meanwhile.
        QWidget *next = d->focusWidget();
        movedOn = next && next != d->filho;
        QTest::keyClick(next ? next : d, Qt::Key_Escape);
        closedByEscape = !d->isVisible();
        // Left open by a failure: closed so that the case ends.
        if (!closedByEscape)
            d->reject();
    });
    tab->children->findChild<QPushButton *>(QStringLiteral("sButton28"))->click();
    QVERIFY(shown);
    QVERIFY(movedOn);
    QVERIFY(closedByEscape);
    // Nothing typed is stored, now or when the record posts later.
    QVERIFY(a.record().post());
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM salariofamilia").toInt(), 0);
}

void TestClerkInput::doubleClickOnGeraPdfWritesOneFile()
{
    RecordFixture f;
    QVERIFY2(start(f), qPrintable(f.error()));
    QTemporaryDir dir;
    QStringList opened;
    captureOutput(QDateTime(QDate(2026, 4, 9), QTime(9, 30)), dir.filePath(QStringLiteral("Documentos")), &opened);
    context().ImpressoraPDF = Printers::LegacyPdfName;
    context().IndiceImpressoraPDF = Printers::indexOf(context().ImpressoraPDF);
    ListingWindow w(companiesListing());
    w.show();
    QPushButton *pdf = w.button(QStringLiteral("Gera PDF"));
    QVERIFY(pdf->isEnabled());
    // The two clicks of a double click.
    QTest::mouseClick(pdf, Qt::LeftButton);
    QTest::mouseClick(pdf, Qt::LeftButton);
    QTest::qWait(20);
    QCOMPARE(opened.size(), 1);

    // A click made while the report is being made reaches the window only when it is done.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    Desktop::setOpenHandler([&](const QString &path) {
        opened << path;
        if (opened.size() == 2)
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(pdf, new QMouseEvent(type, QPointF(5, 5), pdf->mapToGlobal(QPointF(5, 5)),
                                                                  Qt::LeftButton, type == QEvent::MouseButtonPress
                                                                      ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    });
    QTest::mouseClick(pdf, Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(opened.size(), 2);
    // Later clicks work as ever.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(pdf, Qt::LeftButton);
    QTest::qWait(20);
    QCOMPARE(opened.size(), 3);
    releaseOutput();
}

void TestClerkInput::longListOfRefusalsScrolls()
{
    // The program's own boxes, not the script.
    Dialogs::setProvider(nullptr);
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    QStringList rows;
    for (int i = 1; i <= 282; ++i)
        rows << QStringLiteral("Linha %1: 00000%2 EMPREGADO %2 - valor recusado").arg(i).arg(i, 3, 10, QLatin1Char('0'));
    const QRect screen = parent.screen()->availableGeometry();
    bool seen = false;
    QTimer::singleShot(100, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        seen = true;
        auto *list = box->findChild<QListWidget *>();
        QVERIFY(list);
        QCOMPARE(list->count(), 282);
        QVERIFY2(box->frameGeometry().height() <= screen.height(), qPrintable(QString::number(box->height())));
        QPushButton *ok = nullptr;
        for (QPushButton *b : box->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("OK"))
                ok = b;
        QVERIFY(ok && ok->isVisible());
        QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    Dialogs::warning(QStringLiteral("282 registro(s) não gravado(s):\n") + rows.join('\n'), &parent);
    QVERIFY(seen);
    QVERIFY(!QApplication::activeModalWidget());
}

namespace {

// The tab of the record that holds `w` shown, and `w` scrolled into the clerk's sight.
QWidget *inSight(EmployeeRecordArea &a, QWidget *w)
{
    for (int i = 0; i < a.PageControl1->count(); ++i)
        if (a.PageControl1->widget(i)->isAncestorOf(w))
            a.PageControl1->setCurrentIndex(i);
    (void)QTest::qWaitFor([w] { return w->isVisible(); }, 2000);
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(p))
            scroll->ensureWidgetVisible(w);
    return w;
}

} // namespace

// A refused value left by a click on another tab (of the record, or of a tab inside it): said once,
// with its field; the field's tab comes back, the field visible with the focus, and the keys the
// clerk types next land in it.
void TestClerkInput::refusedValueLeftForAnotherTabComesBack_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("tab"); // the caption of the tab clicked
    QTest::addColumn<QString>("retyped");
    QTest::newRow("birth date, another tab of the record")
        << "dtnascimento" << "31022024" << "31/02/2024" << "Admissionais" << "28022024";
    QTest::newRow("loan time, the employee's admission")
        << "HORA" << "0290" << "02:90" << "Admissionais" << "0930";
    QTest::newRow("termination date, the receipts inside the same tab")
        << "PageControlFinanceiro/DtDesligamento" << "31022024" << "31/02/2024" << "Recibos" << "28022024";
}

void TestClerkInput::refusedValueLeftForAnotherTabComesBack()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    QFETCH(QString, tab);
    QFETCH(QString, retyped);
    RecordFixture f;
    QVERIFY2(start(f), qPrintable(f.error()));
    EmployeeRecordArea &a = *f.area;
    // "holder/field": the field of that name inside the holder named.
    QWidget *holder = a.PageControl1;
    if (field.contains(QLatin1Char('/')))
        holder = holder->findChild<QWidget *>(field.section(QLatin1Char('/'), 0, 0));
    QVERIFY(holder);
    auto *edit = holder->findChild<QLineEdit *>(field.section(QLatin1Char('/'), -1));
    QVERIFY(edit);
    QVERIFY(a.record().edit());
    // The tabs around the field, innermost first, each showing the field's page.
    QList<QTabWidget *> around;
    for (QWidget *w = edit->parentWidget(); w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            around << tabs;
    QVERIFY(!around.isEmpty());
    for (auto it = around.crbegin(); it != around.crend(); ++it)
        for (int i = 0; i < (*it)->count(); ++i)
            if ((*it)->widget(i)->isAncestorOf(edit))
                (*it)->setCurrentIndex(i);
    inSight(a, edit);
    QTRY_VERIFY(edit->isVisible());
    QVERIFY(focusOn(edit));
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, typed);
    // The tab bar that shows the tab clicked: the record's own, or the one inside the field's tab.
    QTabBar *bar = nullptr;
    int index = -1;
    for (QTabWidget *tabs : around)
        for (int i = 0; i < tabs->count() && !bar; ++i)
            if (tabs->tabText(i).remove(QLatin1Char('&')) == tab) {
                bar = tabs->tabBar();
                index = i;
            }
    QVERIFY(bar && bar->isVisible());
    QList<int> shown;
    for (QTabWidget *tabs : around)
        shown << tabs->currentIndex();
    f.script.clear();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QTRY_COMPARE(f.script.shown.size(), 1);
    QTRY_VERIFY(edit->hasFocus());
    QTest::qWait(100);
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY2(f.script.last().contains(said), qPrintable(f.script.last()));
    if (field == QLatin1String("dtnascimento"))
        QVERIFY2(f.script.last().contains(QStringLiteral("Nascimento")), qPrintable(f.script.last()));
    for (int i = 0; i < around.size(); ++i)
        QCOMPARE(around[i]->currentIndex(), shown[i]);
    QVERIFY(edit->isVisible());
    QVERIFY(!edit->visibleRegion().isEmpty());
    QCOMPARE(QApplication::focusWidget(), edit);
    // What the clerk types next goes over the refused text.
    QTest::keyClicks(QApplication::focusWidget(), retyped);
    QCOMPARE(edit->displayText().remove(QRegularExpression(QStringLiteral("\\D"))), retyped);
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY(a.record().dataset().isEditing());
}

// The edit's own menu takes the focus before its "Colar" pastes: the paste is still the clerk's.
void TestClerkInput::menuPasteIntoTheRecordIsWholeOrRefused()
{
    QVERIFY(QtTranslations::install());
    RecordFixture f;
    QVERIFY2(f.ok() && seed(f), qPrintable(f.error()));
    QVERIFY(f.sql("UPDATE registro SET Chapa = '1000'"));
    f.open();
    EmployeeRecordArea &a = *f.area;
    for (int i = 0; i < a.PageControl1->count(); ++i)
        if (a.PageControl1->widget(i)->isAncestorOf(a.registro))
            a.PageControl1->setCurrentIndex(i);
    auto *chapa = a.registro->findChild<QLineEdit *>(QStringLiteral("Chapa"));
    QVERIFY(chapa);
    QTRY_VERIFY(chapa->isVisible());
    // The right button goes where the clerk sees the field.
    for (QWidget *w = chapa; w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(w))
            scroll->ensureWidgetVisible(chapa);
    QVERIFY(focusOn(chapa));
    QTest::keyClick(chapa, Qt::Key_End);
    TextWays::give(chapa, QStringLiteral("menu"), QStringLiteral("CHAPA-000123456"));
    QCOMPARE(chapa->text(), QStringLiteral("1000"));
    QTRY_COMPARE(f.script.texts(),
                 QStringList{"O campo \"Chapa\" aceita no máximo 6 caracteres: o texto não cabe e não foi aceito."});

    a.PageControl1->setCurrentIndex(0);
    auto *nome = a.pessoais->findChild<QLineEdit *>(QStringLiteral("funcionario"));
    QTRY_VERIFY(nome->isVisible());
    QVERIFY(focusOn(nome));
    QTest::keyClick(nome, Qt::Key_End);
    f.script.clear();
    TextWays::give(nome, QStringLiteral("menu"), QString(70, QLatin1Char('A')));
    QCOMPARE(nome->text(), QStringLiteral("ANA"));
    QTRY_COMPARE(f.script.shown.size(), 1);
    QVERIFY2(f.script.last().contains(QStringLiteral("\"Nome\" aceita no máximo 60")), qPrintable(f.script.last()));
    QVERIFY(focusOn(nome));
    TextWays::give(nome, QStringLiteral("menu"), QStringLiteral(" DE SOUZA"));
    QVERIFY(a.record().post());
    QCOMPARE(f.scalar("SELECT CONCAT(funcionario, '|', Chapa) FROM registro").toString(), QStringLiteral("ANA DE SOUZA|1000"));
    QCOMPARE(f.script.shown.size(), 1);
}

// A field with both its editor's refusal and the record's exit rule, left with a refused value by
// the mouse: one box, the focus back in the field, and every box after it still shown; the row
// keeps what it held.
void TestClerkInput::mouseLeavingARefusedValueKeepsTheRecord_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("firstBy"); // "Tab": refused once by Tab before the clicks
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("admission, click on Chapa")
        << "admissao" << "31022026" << "Chapa" << "" << 1 << "31/02/2026" << "admissao" << "2024-03-15";
    QTest::newRow("weekday start, click on its end")
        << "HD2" << "2599" << "HA2" << "" << 1 << "25:99" << "HD2" << "08:00";
    QTest::newRow("admission, Tab, then two clicks on Chapa")
        << "admissao" << "31022026" << "Chapa" << "Tab" << 2 << "31/02/2026" << "admissao" << "2024-03-15";
}

void TestClerkInput::mouseLeavingARefusedValueKeepsTheRecord()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, target);
    QFETCH(QString, firstBy);
    QFETCH(int, clicks);
    QFETCH(QString, said);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    RecordFixture f;
    QVERIFY2(f.ok() && seed(f), qPrintable(f.error()));
    QVERIFY(f.sql("UPDATE registro SET HD2 = '08:00', Chapa = '12'"));
    EmployeeRecordArea &a = f.open();
    auto *edit = a.registro->findChild<QLineEdit *>(field);
    auto *other = a.registro->findChild<QLineEdit *>(target);
    QVERIFY(edit && other);
    inSight(a, other);
    inSight(a, edit);
    QVERIFY(focusOn(edit));
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, typed);
    f.script.clear();
    int leaves = 0;
    if (firstBy == QLatin1String("Tab")) {
        QTest::keyClick(edit, Qt::Key_Tab);
        ++leaves;
        QTRY_COMPARE(f.script.shown.size(), leaves);
        QTRY_VERIFY(edit->hasFocus());
    }
    for (int i = 0; i < clicks; ++i) {
        QTest::mouseClick(other, Qt::LeftButton);
        ++leaves;
        QTRY_COMPARE(f.script.shown.size(), leaves);
        QTRY_VERIFY(edit->hasFocus());
        QTest::qWait(50);
        QCOMPARE(f.script.shown.size(), leaves);
    }
    for (const QString &text : f.script.texts())
        QVERIFY2(text.contains(said), qPrintable(text));
    QCOMPARE(edit->displayText().remove(QRegularExpression(QStringLiteral("\\D"))), typed);

    // The next box (the post refusing the typing, as F2 does) is shown, and nothing is stored.
    f.script.clear();
    QVERIFY(!a.record().post());
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY2(f.script.last().contains(said), qPrintable(f.script.last()));
    QCOMPARE(f.scalar(QStringLiteral("SELECT %1 FROM registro").arg(column)).toString().left(stored.size()), stored);
    QVERIFY(a.record().dataset().isEditing());
}

// A refused date left for the company list, and another company chosen in it: opening the list
// and choosing in it each say why once; the employee stays in his company, with what was typed.
void TestClerkInput::companyChosenFromARefusedDateToldOnce()
{
    RecordFixture f;
    QVERIFY2(f.ok() && seed(f), qPrintable(f.error()));
    EmployeeRecordArea &a = f.open();
    auto *date = a.admissionais->findChild<QLineEdit *>(QStringLiteral("empregode"));
    auto *companies = a.admissionais->findChild<QComboBox *>(QStringLiteral("DBLookupComboBox11"));
    QVERIFY(date && companies);
    inSight(a, companies);
    inSight(a, date);
    QVERIFY(focusOn(date));
    date->setCursorPosition(0);
    QTest::keyClicks(date, QStringLiteral("004"));
    f.script.clear();
    QVERIFY(openList(companies));
    QTRY_COMPARE(f.script.shown.size(), 1);
    f.script.clear();
    QVERIFY(clickListItem(companies, QStringLiteral("Beta")));
    QTest::qWait(50);
    QVERIFY2(f.script.shown.size() == 1, qPrintable(f.script.texts().join(QStringLiteral(" | "))));
    QVERIFY2(f.script.last().contains(QStringLiteral("00/4")), qPrintable(f.script.last()));
    QCOMPARE(f.scalar(QStringLiteral("SELECT Empresa FROM registro")).toString(), QStringLiteral("Alfa"));
    QCOMPARE(companies->currentText(), QStringLiteral("Alfa"));
    QVERIFY(a.record().dataset().isEditing());
    QCOMPARE(date->displayText().remove(QRegularExpression(QStringLiteral("\\D"))), QStringLiteral("004"));
}

namespace {

// The record's loan "HORA" typed by keys, the employee's company list and the record's tab that
// holds it; no field when a step failed.
struct LoanTime {
    QLineEdit *hora = nullptr;
    QComboBox *companies = nullptr;
    int admissionais = -1;
};

LoanTime typeLoanTime(EmployeeRecordArea &a, const QString &typed)
{
    auto *hora = a.emprestimos->findChild<QLineEdit *>(QStringLiteral("HORA"));
    auto *companies = a.admissionais->findChild<QComboBox *>(QStringLiteral("DBLookupComboBox11"));
    if (!hora || !companies || !a.record().edit())
        return {};
    inSight(a, hora);
    if (!focusOn(hora))
        return {};
    hora->setCursorPosition(0);
    QTest::keyClicks(hora, typed);
    LoanTime t{hora, companies, -1};
    for (int i = 0; i < a.PageControl1->count(); ++i)
        if (a.PageControl1->widget(i)->isAncestorOf(companies))
            t.admissionais = i;
    return t;
}

} // namespace

// A refused time of a loan (a row of another table), then the employee's company chosen in
// "Admissionais": each action says one word. The click on "Admissionais" says why the time is
// refused and brings the loan back; corrected, the time lets the clerk go, and choosing the company
// says only the move's own word, though the move's wait window takes the focus for a moment.
void TestClerkInput::companyChosenOverARefusedLoanTimeToldOnce()
{
    RecordFixture f;
    QVERIFY2(f.ok() && seed(f), qPrintable(f.error()));
    EmployeeRecordArea &a = f.open();
    const auto [hora, companies, admissionais] = typeLoanTime(a, QStringLiteral("0290"));
    QVERIFY(hora && admissionais >= 0);
    QTabBar *bar = a.PageControl1->tabBar();
    const int loans = a.PageControl1->currentIndex();
    f.script.clear();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(admissionais).center());
    QTRY_COMPARE(f.script.shown.size(), 1);
    QTRY_VERIFY(hora->hasFocus());
    QTest::qWait(50);
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY2(f.script.last().contains(QStringLiteral("02:90")), qPrintable(f.script.last()));
    QCOMPARE(a.PageControl1->currentIndex(), loans);

    // Corrected, the time is left without a word, and the company is chosen.
    f.script.clear();
    QTest::keyClicks(hora, QStringLiteral("0930"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(admissionais).center());
    QTRY_COMPARE(a.PageControl1->currentIndex(), admissionais);
    inSight(a, companies);
    QTest::qWait(50);
    QVERIFY2(f.script.texts().isEmpty(), qPrintable(f.script.texts().join(QStringLiteral(" | "))));
    QVERIFY(openList(companies));
    QVERIFY(clickListItem(companies, QStringLiteral("Beta")));
    QTRY_VERIFY(!f.script.shown.isEmpty());
    QTest::qWait(50);
    QCOMPARE(f.script.texts(), QStringList{QStringLiteral("Alteração realizada com sucesso")});
    QCOMPARE(f.scalar(QStringLiteral("SELECT Empresa FROM registro")).toString(), QStringLiteral("Beta"));
}

// A loan typed on its tab with a time that is no time, told once and left by a click that said
// only that, then the employee's company chosen in "Admissionais": the move would read the loans
// again and throw the typing away. It is refused with the time's reason, once, and the typing
// stays; corrected, the loan is stored and goes with the employee.
void TestClerkInput::companyMoveKeepsALoanTimeItRefused()
{
    RecordFixture f;
    QVERIFY2(f.ok() && seed(f), qPrintable(f.error()));
    EmployeeRecordArea &a = f.open();
    // Plain names, not a structured binding: the lambda below captures them.
    const LoanTime typed = typeLoanTime(a, QStringLiteral("0290"));
    QLineEdit *const hora = typed.hora;
    QComboBox *const companies = typed.companies;
    const int admissionais = typed.admissionais;
    QVERIFY(hora && admissionais >= 0);
    f.script.clear();
    QTest::mouseClick(a.emprestimos->button(QStringLiteral("Exclui")), Qt::LeftButton);
    QTRY_COMPARE(f.script.shown.size(), 1);
    QVERIFY2(f.script.last().contains(QStringLiteral("02:90")), qPrintable(f.script.last()));
    QTabBar *bar = a.PageControl1->tabBar();
    const auto chooseBeta = [&] {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(admissionais).center());
        QTRY_COMPARE(a.PageControl1->currentIndex(), admissionais);
        inSight(a, companies);
        QVERIFY(openList(companies));
        QVERIFY(clickListItem(companies, QStringLiteral("Beta")));
        QTRY_VERIFY(!f.script.shown.isEmpty());
        QTest::qWait(100);
    };

    f.script.clear();
    chooseBeta();
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY2(f.script.last().contains(QStringLiteral("02:90")), qPrintable(f.script.last()));
    QCOMPARE(f.scalar(QStringLiteral("SELECT Empresa FROM registro")).toString(), QStringLiteral("Alfa"));
    QCOMPARE(companies->currentText(), QStringLiteral("Alfa"));
    QCOMPARE(hora->text(), QStringLiteral("02:90"));

    inSight(a, hora);
    QTest::mouseClick(hora, Qt::LeftButton);
    QTRY_VERIFY(hora->hasFocus());
    hora->selectAll();
    QTest::keyClicks(hora, QStringLiteral("0930"));
    f.script.clear();
    chooseBeta();
    QCOMPARE(f.script.texts(), QStringList{QStringLiteral("Alteração realizada com sucesso")});
    QCOMPARE(f.scalar(QStringLiteral("SELECT Empresa FROM registro")).toString(), QStringLiteral("Beta"));
    QCOMPARE(f.scalar(QStringLiteral("SELECT CONCAT(EMPRESA, ' ', TIME_FORMAT(HORA, '%H:%i')) FROM emprestado")).toString(),
             QStringLiteral("Beta 09:30"));
}

// The course dialog: a refused date left by a click on the course, on the workload (whose entry
// stores the row as typed), on the other date and on "Fecha" is told once each time, and the
// dialog keeps what was typed. Also by two clicks in a row, the date's refusal and the course's
// exit rule both waiting on one click: once, and the box is really shown.
void TestClerkInput::mouseLeavingARefusedDateOfACourse()
{
    RecordFixture f;
    QVERIFY2(f.ok() && seed(f), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO cursos (Cursos, CargaHoraria) VALUES ('NR-35 Trabalho em Altura', '8')"));
    EmployeeRecordArea &a = f.open();
    auto *courses = a.PageControl1->findChild<CursosTab *>(QStringLiteral("TabSheet13"));
    QVERIFY(courses);
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TForm38 *>(QApplication::activeModalWidget());
        QVERIFY(d);
        // A failed step leaves the dialog: the test ends rather than waiting on it.
        const auto closeOnFailure = qScopeGuard([&] {
            if (!driven)
                d->reject();
        });
        (void)QTest::qWaitForWindowActive(d);
        d->findChild<QPushButton *>(QStringLiteral("sButton1"))->click();
        d->curso->setCurrentIndex(d->curso->findText(QStringLiteral("NR-35 Trabalho em Altura")));
        d->curso->activated(d->curso->currentIndex());
        f.script.clear();
        int leaves = 0;
        for (QWidget *target : {static_cast<QWidget *>(d->curso), static_cast<QWidget *>(d->cargaHoraria),
                                static_cast<QWidget *>(d->vencimento),
                                static_cast<QWidget *>(d->findChild<QPushButton *>(QStringLiteral("sButton2")))}) {
            QVERIFY(focusOn(d->conclusao));
            d->conclusao->setCursorPosition(0);
            QTest::keyClicks(d->conclusao, QStringLiteral("30022025"));
            QTest::mouseClick(target, Qt::LeftButton);
            QTRY_VERIFY(f.script.shown.size() > leaves);
            QTest::qWait(50);
            QCOMPARE(f.script.shown.size(), ++leaves);
            QVERIFY2(f.script.last().contains(QStringLiteral("30/02/2025")), qPrintable(f.script.last()));
            QVERIFY(d->isVisible());
        }
        // Two clicks before the event loop turns: the first leaves the refused date for the
        // course, opening its list; the second, on the workload, closes the list and leaves the
        // course, whose own exit rule then waits on the same release as the date's refusal.
        QVERIFY(focusOn(d->conclusao));
        d->conclusao->setCursorPosition(0);
        QTest::keyClicks(d->conclusao, QStringLiteral("30022025"));
        QTest::mouseClick(d->curso, Qt::LeftButton);
        QTest::mouseClick(d->cargaHoraria, Qt::LeftButton);
        QTRY_VERIFY(f.script.shown.size() > leaves);
        QTest::qWait(50);
        QCOMPARE(f.script.shown.size(), ++leaves);
        QVERIFY2(f.script.last().contains(QStringLiteral("30/02/2025")), qPrintable(f.script.last()));
        QVERIFY(d->isVisible());
        d->conclusao->clear();
        QTest::keyClicks(d->conclusao, QStringLiteral("28022025"));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("sButton2")), Qt::LeftButton);
        driven = true;
    });
    courses->findChild<QPushButton *>(QStringLiteral("sButton25"))->click();
    QVERIFY(driven);
    QCOMPARE(f.scalar("SELECT CONCAT(Curso, '|', DataConclusao) FROM cursosrealizados").toString(),
             QStringLiteral("NR-35 Trabalho em Altura|2025-02-28"));
}

// Tab from a refused date to a control outside the record: the date says why and takes the focus
// back; the record, not left after all, posts nothing and says nothing more.
void TestClerkInput::tabOutOfTheRecordFromARefusedDateToldOnce()
{
    RecordFixture f;
    QVERIFY2(f.ok() && seed(f), qPrintable(f.error()));
    EmployeeRecordArea &a = f.open();
    auto *admissao = a.registro->findChild<QLineEdit *>(QStringLiteral("admissao"));
    QVERIFY(admissao);
    auto *outside = new QLineEdit(&a);
    outside->setObjectName(QStringLiteral("ForaDoRegistro"));
    outside->show();
    QWidget::setTabOrder(admissao, outside);
    inSight(a, admissao);
    QVERIFY(focusOn(admissao));
    admissao->setCursorPosition(0);
    QTest::keyClicks(admissao, QStringLiteral("31022026"));
    f.script.clear();
    QTest::keyClick(admissao, Qt::Key_Tab);
    QTRY_VERIFY(admissao->hasFocus());
    QTest::qWait(100);
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY2(f.script.last().contains(QStringLiteral("31/02/2026")), qPrintable(f.script.last()));
    QVERIFY(a.record().dataset().isEditing());
    QCOMPARE(f.scalar("SELECT admissao FROM registro").toDate(), QDate(2024, 3, 15));
}

QTEST_MAIN(TestClerkInput)
#include "tst_clerk_input.moc"
