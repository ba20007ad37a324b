#include "platform/desktop/qt_translations.h"
#include "platform/widgets/text/text_room.h"
#include "tests/input/text_ways.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// Every way a clerk gives a text control something follows one rule: what fits is taken, what
// does not is refused whole, and the message names the field by the label beside it.
class TestTextRoom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyWayTakesWholeOrRefusesWhole_data();
    void everyWayTakesWholeOrRefusesWhole();
    void passwordPastItsRoomIsRefusedWhole();
    void refusalNamesTheLabelBesideTheField_data();
    void refusalNamesTheLabelBesideTheField();
};

namespace {

QWidget *makeControl(const QString &kind, QWidget *parent)
{
    if (kind == QLatin1String("line"))
        return new QLineEdit(parent);
    if (kind == QLatin1String("list")) {
        auto *c = new QComboBox(parent);
        c->setEditable(true);
        return c;
    }
    return new QPlainTextEdit(parent);
}

void showText(QWidget *control, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(control))
        e->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(control))
        c->setEditText(text);
    else
        static_cast<QPlainTextEdit *>(control)->setPlainText(text);
}

} // namespace

void TestTextRoom::initTestCase()
{
    QVERIFY2(QtTranslations::install(), "the menus' texts in Portuguese (qt6-translations-l10n)");
}

void TestTextRoom::everyWayTakesWholeOrRefusesWhole_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("way");
    for (const char *control : {"line", "list", "memo"})
        for (const char *way : {"ctrl+v", "menu", "drop", "input method"})
            QTest::addRow("%s, %s", control, way) << QString::fromLatin1(control) << QString::fromLatin1(way);
}

void TestTextRoom::everyWayTakesWholeOrRefusesWhole()
{
    QFETCH(QString, control);
    QFETCH(QString, way);
    ScriptedDialogs script;
    QWidget window;
    auto *form = new QFormLayout(&window);
    QWidget *box = makeControl(control, &window);
    // The column's own name is not what the clerk reads.
    form->addRow(QStringLiteral("Trajeto/linha"), box);
    TextRoom::limit(box, 6, QStringLiteral("Trajeto"));
    showText(box, QStringLiteral("Linha"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_End, control == QLatin1String("memo") ? Qt::ControlModifier : Qt::NoModifier);

    // Two characters where one is left: nothing of them is taken, and the clerk is told once.
    TextWays::give(box, way, QStringLiteral("12"));
    QCOMPARE(TextWays::textOf(box), QStringLiteral("Linha"));
    QTRY_COMPARE(script.texts(),
                 QStringList{"O campo \"Trajeto/linha\" aceita no máximo 6 caracteres: o texto não cabe e não foi aceito."});
    QTest::qWait(20);
    QCOMPARE(script.shown.size(), 1);

    // One that fits is taken whole, without a word.
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    script.clear();
    TextWays::give(box, way, QStringLiteral("7"));
    QCOMPARE(TextWays::textOf(box), QStringLiteral("Linha7"));
    QTest::qWait(20);
    QVERIFY2(script.shown.isEmpty(), qPrintable(script.texts().join('|')));
}

// The clerk sees nothing of what a password edit kept: keys past the room are told in words, and
// what was typed of the password goes, so that no cut password is kept on leaving the edit.
void TestTextRoom::passwordPastItsRoomIsRefusedWhole()
{
    ScriptedDialogs script;
    QWidget window;
    auto *form = new QFormLayout(&window);
    auto *senha = new QLineEdit(&window);
    senha->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Senha"), senha);
    TextRoom::limit(senha, 8);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    senha->setFocus();
    QTest::keyClicks(senha, QStringLiteral("beatriz2026"));
    QTRY_COMPARE(script.texts(),
                 QStringList{"O campo \"Senha\" aceita no máximo 8 caracteres: o texto não cabe e não foi aceito."});
    QCOMPARE(senha->text(), QString());
    QTest::qWait(20);
    QCOMPARE(script.shown.size(), 1);
    QTest::keyClicks(senha, QStringLiteral("beatriz1"));
    QCOMPARE(senha->text(), QStringLiteral("beatriz1"));
    QCOMPARE(script.shown.size(), 1);
}

void TestTextRoom::refusalNamesTheLabelBesideTheField_data()
{
    QTest::addColumn<QString>("layout");
    for (const char *layout : {"form row", "grid, left", "grid, above", "row of controls", "form row of controls"})
        QTest::newRow(layout) << QString::fromLatin1(layout);
}

// Windows set their labels in many ways, few of them as the field's buddy.
void TestTextRoom::refusalNamesTheLabelBesideTheField()
{
    QFETCH(QString, layout);
    ScriptedDialogs script;
    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *label = new QLabel(QStringLiteral("Trajeto/linha:"), &window);
    auto *other = new QLabel(QStringLiteral("Valor"), &window);
    if (layout == QLatin1String("form row")) {
        auto *form = new QFormLayout(&window);
        form->addRow(other, new QLineEdit(&window));
        form->setWidget(1, QFormLayout::LabelRole, label);
        form->setWidget(1, QFormLayout::FieldRole, field);
    } else if (layout.startsWith(QLatin1String("grid"))) {
        auto *grid = new QGridLayout(&window);
        grid->addWidget(other, 0, 0);
        if (layout.endsWith(QLatin1String("left"))) {
            grid->addWidget(label, 1, 0);
            grid->addWidget(field, 1, 1);
        } else {
            grid->addWidget(label, 0, 1);
            grid->addWidget(field, 1, 1);
        }
    } else {
        // The field with its picker button, after its label or in a form row of its own.
        auto *row = new QHBoxLayout;
        const bool alone = layout == QLatin1String("row of controls");
        if (alone)
            row->addWidget(label);
        row->addWidget(field);
        row->addWidget(new QPushButton(QStringLiteral("..."), &window));
        if (alone) {
            auto *v = new QVBoxLayout(&window);
            v->addWidget(other);
            v->addLayout(row);
        } else {
            auto *form = new QFormLayout(&window);
            form->addRow(other, new QLineEdit(&window));
            form->addRow(label, row);
        }
    }
    TextRoom::limit(field, 3, QStringLiteral("Trajeto"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("Linha 12"));
    QTest::keySequence(field, QKeySequence::Paste);
    QCOMPARE(field->text(), QString());
    QTRY_COMPARE(script.texts(),
                 QStringList{"O campo \"Trajeto/linha\" aceita no máximo 3 caracteres: o texto não cabe e não foi aceito."});
}

QTEST_MAIN(TestTextRoom)
#include "tst_text_room.moc"
