#include "platform/base/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace Dialogs {
namespace {

QString titleOr(const QString &title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}

// Notes that a message box was closed by Escape or by its title bar, and closes it.
class ClosedWithoutAnswer : public QObject {
public:
    bool closed = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool escape = event->type() == QEvent::KeyPress
                            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        if (!escape && event->type() != QEvent::Close)
            return false;
        closed = true;
        static_cast<QDialog *>(watched)->done(QDialog::Rejected);
        return true;
    }
};

// A text of more lines than this (a list of refused rows) would make a box taller than the screen,
// with its buttons out of reach: its first line then heads a scrollable list of the others.
constexpr int longFrom = 15;

// The box of a long text: the first line, the list, and the lines after the list's last blank line
// (a question about the list) under it. Returns the button that closed it, or null for Esc.
class LongTextBox : public QDialog {
public:
    LongTextBox(QStyle::StandardPixmap icon, const QString &title, const QString &text, QWidget *parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("LongTextBox"));
        setWindowTitle(titleOr(title));
        QStringList lines = text.split(QLatin1Char('\n'));
        const QString head = lines.takeFirst();
        QStringList tail;
        if (const int blank = lines.lastIndexOf(QString()); blank >= 0) {
            tail = lines.mid(blank + 1);
            lines = lines.mid(0, blank);
        }
        auto *layout = new QVBoxLayout(this);
        auto *top = new QHBoxLayout;
        auto *picture = new QLabel(this);
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        picture->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(side, side));
        top->addWidget(picture, 0, Qt::AlignTop);
        top->addWidget(new QLabel(head, this), 1);
        layout->addLayout(top);
        list = new QListWidget(this);
        list->setObjectName(QStringLiteral("Linhas"));
        list->addItems(lines);
        list->setMinimumWidth(list->sizeHintForColumn(0) + 40);
        list->setMinimumHeight(list->sizeHintForRow(0) * 10);
        layout->addWidget(list, 1);
        if (!tail.isEmpty())
            layout->addWidget(new QLabel(tail.join(QLatin1Char('\n')), this));
        buttons = new QDialogButtonBox(this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton *b) {
            clicked = b;
            accept();
        });
        // Never taller than the screen it opens on.
        const QRect screen = (parent ? parent->screen() : QApplication::primaryScreen())->availableGeometry();
        setMaximumHeight(screen.height() * 3 / 4);
        resize(sizeHint().width(), std::min(sizeHint().height() + list->sizeHintForRow(0) * int(lines.size()),
                                            screen.height() * 3 / 4));
    }
    QPushButton *add(const QString &caption)
    {
        auto *b = buttons->addButton(caption, QDialogButtonBox::AcceptRole);
        b->setAutoDefault(false);
        return b;
    }

    QListWidget *list = nullptr;
    QDialogButtonBox *buttons = nullptr;
    QAbstractButton *clicked = nullptr;
};

bool isLong(const QString &text)
{
    return text.count(QLatin1Char('\n')) >= longFrom;
}

class WidgetProvider final : public Provider {
public:
    void message(Kind kind, const QString &text, const QString &title, QWidget *parent) override
    {
        QMessageBox::Icon icon = QMessageBox::Information;
        if (kind == Kind::Warning)
            icon = QMessageBox::Warning;
        else if (kind == Kind::Error)
            icon = QMessageBox::Critical;
        if (isLong(text)) {
            LongTextBox box(icon == QMessageBox::Information ? QStyle::SP_MessageBoxInformation
                            : icon == QMessageBox::Warning   ? QStyle::SP_MessageBoxWarning
                                                             : QStyle::SP_MessageBoxCritical,
                            title, text, parent);
            box.add(QStringLiteral("OK"))->setDefault(true);
            box.exec();
            return;
        }
        QMessageBox box(icon, titleOr(title), text, QMessageBox::Ok, parent);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.exec();
    }

    Answer ask(const QString &text, bool withCancel, Answer defaultAnswer, const QString &title,
               QWidget *parent) override
    {
        if (isLong(text)) {
            LongTextBox box(QStyle::SP_MessageBoxQuestion, title, text, parent);
            QPushButton *yes = box.add(QStringLiteral("Sim"));
            QPushButton *no = box.add(QStringLiteral("Não"));
            QPushButton *cancel = withCancel ? box.add(QStringLiteral("Cancelar")) : nullptr;
            (defaultAnswer == Answer::Yes ? yes : (defaultAnswer == Answer::No || !cancel ? no : cancel))
                ->setDefault(true);
            box.exec();
            // Esc or the close box: answered neither way, as in the short box.
            if (box.clicked == yes)
                return Answer::Yes;
            if (box.clicked == no)
                return Answer::No;
            return Answer::Cancel;
        }
        QMessageBox box(QMessageBox::Question, titleOr(title), text, QMessageBox::NoButton, parent);
        QPushButton *yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        QPushButton *cancel = withCancel ? box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole)
                                         : nullptr;
        box.setDefaultButton(defaultAnswer == Answer::Yes ? yes : (defaultAnswer == Answer::No ? no : cancel));
        box.setEscapeButton(cancel ? cancel : no);
        // A "Sim"/"Não" question closed with Escape or its title bar was answered neither way:
        // Cancel, which a caller that only asks for "Sim" takes as "Não".
        ClosedWithoutAnswer closing;
        if (!cancel)
            box.installEventFilter(&closing);
        box.exec();
        if (closing.closed)
            return Answer::Cancel;
        if (box.clickedButton() == yes)
            return Answer::Yes;
        if (cancel && box.clickedButton() == cancel)
            return Answer::Cancel;
        return Answer::No;
    }

    bool input(const QString &title, const QString &prompt, QString &value, bool password,
               QWidget *parent) override
    {
        QInputDialog dialog(parent);
        dialog.setWindowTitle(title);
        dialog.setLabelText(prompt);
        dialog.setTextValue(value);
        dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
        dialog.setOkButtonText(QStringLiteral("OK"));
        dialog.setCancelButtonText(QStringLiteral("Cancelar"));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        value = dialog.textValue();
        return true;
    }

    QString openFile(const QString &title, const QString &dir, const QString &filter, QWidget *parent) override
    {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    }

    QString saveFile(const QString &title, const QString &dir, const QString &filter, QWidget *parent,
                     int *chosenFilter) override
    {
        QString selected;
        const QString name = QFileDialog::getSaveFileName(parent, title, dir, filter, &selected);
        if (chosenFilter)
            *chosenFilter = filter.split(QStringLiteral(";;")).indexOf(selected) + 1;
        return name;
    }

    QString directory(const QString &title, const QString &dir, QWidget *parent) override
    {
        return QFileDialog::getExistingDirectory(parent, title, dir);
    }

    bool execDialog(QDialog &dialog) override { return dialog.exec() == QDialog::Accepted; }
};

WidgetProvider widgetProvider;
Provider *current = nullptr;
int shown = 0;

// A mouse press whose focus change put a message before the clerk (a field's check when left) was
// answered by that message: its release must not go on to press the button as well, or the clerk
// gets the button's own word (or its action, for the row shown before) on top of the first one. A
// modal box swallows that release by itself; a box answered while the button is still held leaves
// it to this watch, which lets the release through (nothing stays pressed) but not as a click.
class ClickEndedByMessage : public QObject {
public:
    static void watch()
    {
        static auto *watch = new ClickEndedByMessage(qApp);
        if (!watch->m_watching) {
            watch->m_watching = true;
            qApp->installEventFilter(watch);
        }
    }

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || !receiver->isWidgetType())
            return false;
        if (auto *button = qobject_cast<QAbstractButton *>(receiver))
            button->setDown(false);
        m_watching = false;
        qApp->removeEventFilter(this);
        return false;
    }

private:
    using QObject::QObject;
    bool m_watching = false;
};

// Counts one message; once it is answered, a mouse button still held means that the press which
// set it off has had its word.
class Said {
public:
    Said() { ++shown; }
    ~Said()
    {
        if (QApplication::mouseButtons() != Qt::NoButton)
            ClickEndedByMessage::watch();
    }
    Said(const Said &) = delete;
    Said &operator=(const Said &) = delete;
};

} // namespace

Provider &provider()
{
    return current ? *current : widgetProvider;
}

void setProvider(Provider *p)
{
    current = p;
}

int shownCount()
{
    return shown;
}

void information(const QString &text, QWidget *parent, const QString &title)
{
    const Said said;
    provider().message(Kind::Information, text, title, parent);
}

void warning(const QString &text, QWidget *parent, const QString &title)
{
    const Said said;
    provider().message(Kind::Warning, text, title, parent);
}

void error(const QString &text, QWidget *parent, const QString &title)
{
    const Said said;
    provider().message(Kind::Error, text, title, parent);
}

bool confirm(const QString &text, QWidget *parent, bool defaultYes, const QString &title)
{
    const Said said;
    return provider().ask(text, false, defaultYes ? Answer::Yes : Answer::No, title, parent) == Answer::Yes;
}

Answer askYesNoCancel(const QString &text, QWidget *parent, const QString &title)
{
    const Said said;
    return provider().ask(text, true, Answer::Yes, title, parent);
}

bool input(const QString &title, const QString &prompt, QString &value, QWidget *parent)
{
    const Said said;
    return provider().input(title, prompt, value, false, parent);
}

bool password(const QString &title, const QString &prompt, QString &value, QWidget *parent)
{
    const Said said;
    return provider().input(title, prompt, value, true, parent);
}

QString openFile(const QString &title, const QString &dir, const QString &filter, QWidget *parent)
{
    return provider().openFile(title, dir, filter, parent);
}

QString saveFile(const QString &title, const QString &dir, const QString &filter, QWidget *parent, int *chosenFilter)
{
    return provider().saveFile(title, dir, filter, parent, chosenFilter);
}

QString directory(const QString &title, const QString &dir, QWidget *parent)
{
    return provider().directory(title, dir, parent);
}

bool execDialog(QDialog &dialog)
{
    const Said said;
    return provider().execDialog(dialog);
}

} // namespace Dialogs
