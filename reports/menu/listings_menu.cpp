/*
 * Offers the listings as radio buttons and opens the window behind the chosen one through the
 * command registry. The item table, the button ids and openerOf() share one numbering, so a
 * button's id is enough to find its opener. enableItems() runs in the constructor and again
 * whenever the registry changes, which keeps the buttons and "Imprimir" in step with the
 * registered openers. Apart from that, event() tells the clerk when the employee table is open but
 * holds no rows.
 */
#include "reports/menu/listings_menu.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "employees/generators/exam_due.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/layout/button_row.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct Item {
    const char *caption;
    const char *opener;
};

// The position is the radio button's id, and imprime() tests for positions 0, 1 and 7, so an entry
// inserted ahead of these shifts them. The first two share an opener and differ only in
// `ModoListagem`.
const Item items[] = {
    {"Empregados por empresa", "TForm31"},
    {"Empregados - últimas férias", "TForm31"},
    {"Férias", "TForm39"},
    {"Vencimentos: aniversariantes, ASO e contratos", "TForm41"},
    {"Montado pelo usuário", "TForm40"},
    {"Admitidos, demitidos e afastados no período", "TForm44"},
    {"Vale transporte mensal", "TForm47"},
    {"ASO - Atestado de Saúde Ocupacional", "TForm48"},
    {"Frequência de empregados", "TForm52"},
    {"Cursos realizados e pendentes", "TForm56"},
    {"Licenças", "TForm58"},
    {"Planilha de registro de frequencia", "TForm60"},
    {"Refeições no período", "TForm64"},
    {"Adiantamentos no período", "TForm67"},
    {"Relatório de Contabilidade", "TForm70"},
    {"Ocorrências", "TForm80"},
};
constexpr int itemCount = int(std::size(items));
// Position of the "ASO" entry in `items`, counted from 0; it has to move with that entry.
constexpr int asoItem = 7;

} // namespace

TForm51::TForm51(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm51"));
    setWindowTitle(QStringLiteral("Escolha de relatórios"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Relatórios e listagens "), this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPixelSize(16);
    heading->setFont(f);
    layout->addWidget(heading);
    auto *box = new QGroupBox(QStringLiteral("Escoha uma das opções"), this);
    auto *grid = new QGridLayout(box);
    RadioGroup1 = new QButtonGroup(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // Rounded up, so an odd count puts the extra item in the first column. The 16 items give 8
    // rows: item 7 ends the first column and item 8 starts the second.
    const int perColumn = (itemCount + 1) / 2;
    for (int i = 0; i < itemCount; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(items[i].caption), box);
        RadioGroup1->addButton(b, i);
        grid->addWidget(b, i % perColumn, i / perColumn);
    }
    layout->addWidget(box);
    const QList<QPushButton *> buttons = addButtonRow(layout, {QStringLiteral("Imprimir"), QStringLiteral("Fecha")}, this);
    Imprimir = buttons[0];
    QPushButton *fecha = buttons[1];
    // "Imprimir" (`TForm51.sButton1Click`) and "Fecha" (`TForm51.sButton2Click`).
    connect(Imprimir, &QPushButton::clicked, this, &TForm51::imprime);
    connect(fecha, &QPushButton::clicked, this, &QDialog::reject);
    // A listing registered while the menu is open becomes selectable at once.
    connect(&Commands::Registry::instance(), &Commands::Registry::changed, this, [this] { enableItems(); });
    enableItems();
    EnterNavigation::install(this);
}

QString TForm51::openerOf(int item)
{
    // The range test also covers -1, the id QButtonGroup reports when nothing is checked.
    return item >= 0 && item < itemCount ? QString::fromLatin1(items[item].opener) : QString();
}

void TForm51::enableItems()
{
    for (int i = 0; i < itemCount; ++i) {
        RadioGroup1->button(i)->setEnabled(Commands::hasOpener(openerOf(i)));
    }
    // A choice that is still usable stays. Otherwise the first enabled item takes over, and if
    // there is none, "Imprimir" is disabled below.
    if (!RadioGroup1->checkedButton() || !RadioGroup1->checkedButton()->isEnabled())
        for (QAbstractButton *b : RadioGroup1->buttons())
            if (b->isEnabled()) {
                b->setChecked(true);
                break;
            }
    Imprimir->setEnabled(RadioGroup1->checkedButton() && RadioGroup1->checkedButton()->isEnabled());
}

// Every activation (`TForm51.FormActivate`).
bool TForm51::event(QEvent *e)
{
    const bool handled = QDialog::event(e);
    // The activation that follows the message's own closing is not a new one: saying it again
    // there would never let the clerk go.
    if (e->type() == QEvent::WindowDeactivate)
        m_skipActivation = m_saying;
    if (e->type() != QEvent::WindowActivate)
        return handled;
    // The message takes the focus while `m_saying` is true, so the deactivation sets this flag.
    // The activation after the message closes uses it up here, and the next one speaks again.
    if (m_skipActivation) {
        m_skipActivation = false;
        return handled;
    }
    // Said at every activation, also on coming back from a listing; the menu stays usable.
    // Queued, so that the activation ends before the message takes the focus.
    QTimer::singleShot(0, this, [this] {
        // Tested when the queued call runs, because the menu may have been closed since the
        // activation.
        Dataset *employees = hasDM() ? DM().TblRegistro : nullptr;
        if (!isVisible() || !employees || !employees->isOpen() || !employees->isEmpty())
            return;
        m_saying = true;
        Dialogs::information(QStringLiteral("Nenhum registro cadastrado"), this);
        m_saying = false;
    });
    return handled;
}

void TForm51::imprime()
{
    const int item = RadioGroup1->checkedId();
    const QString opener = openerOf(item);
    // The empty test has to come first: without a choice `item` is -1 and button(-1) is null.
    if (opener.isEmpty() || !RadioGroup1->button(item)->isEnabled())
        return;
    if (item == 0 || item == 1)
        context().ModoListagem = item;
    // The exams that fall due next are generated first, so that the listing shows them; the
    // generator tells its own refusals and failures.
    if (item == asoItem)
        ExamDue::geraaso(this);
    Commands::open(opener, this);
}

void ListingsMenu::registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm51"), [](QWidget *) { Commands::openModal<TForm51>(); });
}
