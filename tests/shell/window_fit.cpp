#include "tests/shell/window_fit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>

namespace WindowFit {

namespace {

// A window manager's title bar and borders, which the offscreen screen does not draw.
constexpr QSize Frame{8, 34};

// Whether `w` is a part another widget lays out on its own terms (a view's cells and scroll bars,
// the contents of a scroll area, which scroll instead of squeezing).
bool laidOutByItsOwner(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QComboBox *>(p) || qobject_cast<const QTabBar *>(p))
            return true;
    return false;
}

// The least a widget needs to show what it holds: a button its caption (the style's wider
// minimum for push buttons is a look, not a need).
QSize leastOf(const QWidget *w)
{
    QSize least = w->minimumSizeHint();
    if (auto *b = qobject_cast<const QPushButton *>(w); b && least.isValid()) {
        const int caption = b->fontMetrics().horizontalAdvance(b->text()) + (b->icon().isNull() ? 0 : b->iconSize().width());
        least.setWidth(std::min(least.width(), caption + 8));
    }
    return least;
}

QtMessageHandler testLog = nullptr;

} // namespace

QSize screenSize()
{
    const QStringList wh = qEnvironmentVariable("TAVOLIM_WINDOW_SCREEN").split(QLatin1Char('x'));
    if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0)
        return {wh[0].toInt(), wh[1].toInt()};
    return {1280, 800};
}

std::unique_ptr<QTemporaryDir> useScreen()
{
    auto dir = std::make_unique<QTemporaryDir>();
    const QString config = dir->filePath(QStringLiteral("tela.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    const QSize size = screenSize();
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"tela\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                              "\"dpi\": 96, \"dpr\": 1}]}")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty() || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    return dir;
}

QuietSizeHints::QuietSizeHints()
{
    testLog = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            testLog(type, context, text);
    });
}

QuietSizeHints::~QuietSizeHints()
{
    qInstallMessageHandler(testLog);
}

QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(nada)");
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(b->text());
    return name;
}

QStringList misfits(QWidget *window)
{
    QStringList out;
    const bool drawsFrames = QGuiApplication::platformName() != QLatin1String("offscreen");
    const QSize framed = window->frameGeometry().size() + (drawsFrames ? QSize() : Frame);
    const QSize room = window->screen() ? window->screen()->availableGeometry().size() : screenSize();
    if (framed.width() > room.width() || framed.height() > room.height())
        out << QStringLiteral("%1 × %2 com a moldura, maior que a tela de %3 × %4")
                   .arg(framed.width())
                   .arg(framed.height())
                   .arg(room.width())
                   .arg(room.height());
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || laidOutByItsOwner(w, window))
            continue;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            // What it holds scrolls; it needs one line of it in sight.
            const int line = area->fontMetrics().height() + 2 * area->frameWidth();
            if (area->height() < line)
                out << QStringLiteral("%1 espremido: %2 px de altura, menos que uma linha").arg(describe(w)).arg(area->height());
            continue;
        }
        if (auto *label = qobject_cast<QLabel *>(w); label && label->wordWrap()) {
            // A text that wraps needs the height of its lines at the width it has.
            if (const int needed = label->heightForWidth(label->width()); label->height() < needed)
                out << QStringLiteral("%1 espremido: %2 px de altura, o texto pede %3").arg(describe(w)).arg(label->height()).arg(needed);
            continue;
        }
        const QSize least = leastOf(w);
        if (!least.isValid())
            continue;
        if (w->width() < least.width() || w->height() < least.height())
            out << QStringLiteral("%1 espremido: %2 × %3, precisa de %4 × %5")
                       .arg(describe(w))
                       .arg(w->width())
                       .arg(w->height())
                       .arg(least.width())
                       .arg(least.height());
    }
    return out;
}

} // namespace WindowFit
