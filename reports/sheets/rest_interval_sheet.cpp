/*
 * Lets the clerk tick active employees and a period, then builds one blank rest-interval sheet per
 * ticked employee. ListaAtivos() fills the list and remembers each item's number and company;
 * imprimeSelecionados() uses these to read the employee afresh, fills the named texts of layout()
 * and hands the run to the output. The day rows and the layout are made once per printing, while
 * each employee gets a run of his own. The names given to fill() and setPicture() must therefore
 * match those used in layout().
 */
#include "reports/sheets/rest_interval_days.h"
#include "reports/sheets/rest_interval_sheet.h"

#include "core/commands/command_registry.h"
#include "core/helpers/dates.h"
#include "core/output/all_entry.h"
#include "core/output/filter_lists.h"
#include "core/output/report_output.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/widgets/checks/leave_watch.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/layout/button_row.h"
#include "platform/widgets/layout/window_heading.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include "platform/report/layout/catalogue.h"

namespace {
// The same report name that layout() gives its Builder.
const Report::Catalogued restIntervalSheetPrinted{"Planilha"};
} // namespace

namespace {

using namespace Report;

// The checked employee as the sheet prints him, read by his own number and company (whatever
// the main window's filter shows), with his own company's details.
struct SheetEmployee {
    // readEmployee() fills these by position, so their order has to follow the columns of its
    // select, with the logo last.
    QString numero, funcionario, cargo, lotacao, empresa, endereco, bairro, cnpj, telefone;
    QImage logo;
};

// False has two meanings: with `error` set the read failed, with `error` untouched no such
// employee exists. The caller has to pass in an empty text to tell them apart.
bool readEmployee(const QString &numero, const QString &empresa, SheetEmployee &e, QString *error)
{
    // The left join keeps an employee whose company has no row in `empresas`; his address, CNPJ,
    // telephone and logo then come out empty. Number and company are both needed to find him, as
    // the number alone is not taken as unique.
    Statement q(QStringLiteral("select r.numero, r.funcionario, r.cargo, r.lotacao, r.Empresa, e.EnderecoEmpresa, "
                               "e.BairroEmpresa, e.CNPJEmpresa, e.Telefone, e.Logo from registro r left join empresas e on "
                               "(e.NomeEmpresa = r.Empresa) where (r.numero = :numero) and (r.Empresa = :empresa)"));
    q.bind(QStringLiteral("numero"), numero);
    q.bind(QStringLiteral("empresa"), empresa);
    const auto result = q.exec();
    if (!result.ok()) {
        *error = result.message;
        return false;
    }
    if (!q.next())
        return false;
    // Nulls become empty texts, and a logo that is missing or unreadable becomes a null image.
    e = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
         q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
         q.value(8).toString(), QImage::fromData(q.value(9).toByteArray())};
    return true;
}

} // namespace

// Describes the sheet without any employee's data. The header texts are placeholders that
// imprimeSelecionados() fills by name, and the detail band repeats for each row of
// restIntervalDays(), whose columns `DiaSemana` and `Data` it prints.
Report::Layout TForm93::layout()
{
    Builder b(QStringLiteral("Planilha"), QStringLiteral("INTERVALO DE DESCANSO"));
    b.derive(QStringLiteral("DiaSemana"), {QStringLiteral("oneof:") + weekDayNames().join(QLatin1Char('|'))});
    const double w = b.layout().page.bodyWidth();
    const Font small{QStringLiteral("Arial"), 7}, bold{QStringLiteral("Arial"), 8, true},
        title{QStringLiteral("Arial"), 12, true}, caption{QStringLiteral("Arial"), 7, true};
    // The height is that of the employee's block plus the grid's heading: the heading starts at 36
    // and is 13 high, which makes 49. Moving either one means changing this figure too, or the day
    // rows no longer join the heading.
    BandBuilder h = b.pageHeader(49);
    h.picture(QStringLiteral("Logo"), QString(), {0, 0, 18, 18});
    // Each text is filled from the employee's row (readEmployee) and the chosen period.
    const auto text = [&](const QString &name, const QString &source, const QRectF &r, const Font &f, Align a = Align::Left) {
        // The pattern stays empty because each of these texts is a single value; only "Periodo"
        // below combines two.
        h.filled(name, {}, {source}, r, f, a);
    };
    text(QStringLiteral("NomeEmpresa"), QStringLiteral("registro.Empresa"), {20, 0, 110, 4}, bold);
    text(QStringLiteral("Endereco"), QStringLiteral("empresas.EnderecoEmpresa"), {20, 4, 110, 3.5}, small);
    text(QStringLiteral("Bairro"), QStringLiteral("empresas.BairroEmpresa"), {20, 7.5, 110, 3.5}, small);
    h.label(QStringLiteral("CNPJ nº"), {20, 11, 12, 3.5}, small);
    text(QStringLiteral("CNPJ"), QStringLiteral("empresas.CNPJEmpresa"), {32, 11, 40, 3.5}, small);
    h.label(QStringLiteral("Telefone:"), {72, 11, 14, 3.5}, small);
    text(QStringLiteral("Telefone"), QStringLiteral("empresas.Telefone"), {86, 11, 40, 3.5}, small);
    h.label(QStringLiteral("INTERVALO DE DESCANSO"), {w - 70, 0, 70, 6}, title, Align::Right);
    // Takes two values, the start for %1 and the end for %2, so its fill() passes a list of two.
    h.filled(QStringLiteral("Periodo"), QStringLiteral("Período: %1 a %2"),
             {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy")}, {w - 70, 7, 70, 4},
             Font{QStringLiteral("Arial"), 8}, Align::Right);
    h.label(QStringLiteral("MATRÍCULA"), {0, 20, 20, 4}, caption);
    text(QStringLiteral("Matricula"), QStringLiteral("registro.numero"), {20, 20, 25, 4}, bold);
    h.label(QStringLiteral("NOME"), {45, 20, 12, 4}, caption);
    // Name, function and sector each have a line of their own, long as their columns.
    text(QStringLiteral("Nome"), QStringLiteral("registro.funcionario"), {57, 20, w - 57, 4}, bold);
    h.label(QStringLiteral("FUNÇÃO"), {0, 25, 20, 4}, caption);
    text(QStringLiteral("Funcao"), QStringLiteral("registro.cargo"), {20, 25, w - 20, 4}, bold);
    h.label(QStringLiteral("SETOR"), {0, 30, 20, 4}, caption);
    text(QStringLiteral("Setor"), QStringLiteral("registro.lotacao"), {20, 30, w - 20, 4}, bold);
    // The grid: weekday and date, then entry, exit and signature of the morning and the afternoon.
    const double day = 25, date = 22, box = (w - day - date) / 6, top = 36;
    h.box({0, top, w, 13});
    h.label(QStringLiteral("DIA DA SEMANA"), {0, top + 6, day, 4}, caption, Align::Center);
    h.label(QStringLiteral("DATA"), {day, top + 6, date, 4}, caption, Align::Center);
    h.label(QStringLiteral("MANHÃ"), {day + date, top + 1, 3 * box, 4}, caption, Align::Center);
    h.label(QStringLiteral("TARDE"), {day + date + 3 * box, top + 1, 3 * box, 4}, caption, Align::Center);
    const QStringList subs = {QStringLiteral("ENTRADA"), QStringLiteral("SAÍDA"), QStringLiteral("ASSINATURA")};
    // Six equal boxes share the width left by the weekday (25) and the date (22): a body 197 wide
    // would give (197 - 47) / 6 = 25 each. `i % 3` repeats the three captions, so box 4 is the
    // afternoon's "SAÍDA".
    for (int i = 0; i < 6; ++i)
        h.label(subs[i % 3], {day + date + i * box, top + 7.5, box, 4}, caption, Align::Center);
    h.line({day, top, 0, 13});
    h.line({day + date, top, 0, 13});
    h.line({day + date + 3 * box, top, 0, 13});
    h.line({day + date, top + 6.5, w - day - date, 0});
    // Boxes 0 and 3 are left out because their left edges are the full-height lines drawn above.
    // The others start below the middle line, so that they do not cut through "MANHÃ" and "TARDE".
    for (int i : {1, 2, 4, 5})
        h.line({day + date + i * box, top + 6.5, 0, 6.5});
    BandBuilder d = b.detail(8);
    d.field(QStringLiteral("DiaSemana"), {1, 2, day - 1, 4}, {}, Font{QStringLiteral("Arial"), 8});
    d.field(QStringLiteral("Data"), {day, 2, date, 4}, {}, Font{QStringLiteral("Arial"), 8}, Align::Center);
    d.box({0, 0, w, 8});
    d.line({day, 0, 0, 8});
    // The same x positions as in the heading, so that the columns run on down the page. Here all
    // six lines have the full row height.
    for (int i = 0; i < 6; ++i)
        d.line({day + date + i * box, 0, 0, 8});
    return b.layout();
}

TForm93::TForm93(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm93"));
    setWindowTitle(QStringLiteral("Planilha Intervalo de Descando"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("Planilha Intervalo de Descanso"), this));
    auto *form = new QFormLayout;
    Lotacao = new QComboBox(this);
    Lotacao->setObjectName(QStringLiteral("Lotacao"));
    Lotacao->setMinimumContentsLength(30);
    form->addRow(QStringLiteral("Filtrar pela lotação (setor de trabalho)"), Lotacao);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Selecione empregados para a emissão da planilha de intervalo de descanso"), this));
    Empregados = new QListWidget(this);
    Empregados->setObjectName(QStringLiteral("Empregados"));
    Empregados->setMinimumHeight(220);
    layout->addWidget(Empregados);
    auto *period = new QHBoxLayout;
    DataInicio = new DateEdit(this);
    DataFim = new DateEdit(this);
    DataInicio->setDate(Clock::today());
    // Both ends count, so the proposed period gives 16 day rows: from the 1st it would run to the
    // 16th.
    DataFim->setDate(Clock::today().addDays(15));
    period->addWidget(new QLabel(QStringLiteral("Período"), this));
    period->addWidget(DataInicio);
    period->addWidget(new QLabel(QStringLiteral("a"), this));
    period->addWidget(DataFim);
    period->addStretch();
    layout->addLayout(period);
    const QList<QPushButton *> buttons = addButtonRow(layout, {QStringLiteral("Imprime selecionados"), QStringLiteral("Fecha")}, this);
    QPushButton *print = buttons[0], *close = buttons[1];

    // Has to come before the first ListaAtivos() below, which reads the sector from this list.
    fillFilterList(Lotacao, QStringLiteral("select unidade from unidades order by Unidade"), AllEntry::AllSectors);
    Lotacao->setEditable(false);
    // Choosing a sector or merely leaving the list rebuilds the employee list.
    connect(Lotacao, &QComboBox::activated, this, [this] { ListaAtivos(); });
    watchLeave(Lotacao, this, [this] { ListaAtivos(); });
    connect(print, &QPushButton::clicked, this, [this] { imprimeSelecionados(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    ListaAtivos();
    EnterNavigation::install(this);
}

// `TForm93.ListaAtivos`.
void TForm93::ListaAtivos()
{
    // The list and its two companions are emptied and filled together, because item i is looked up
    // as entry i of both. Sorting the list widget or removing a single item would pair an employee
    // with another's number. Rebuilding also drops the ticks.
    Empregados->clear();
    m_numbers.clear();
    m_companies.clear();
    const QString sector = Lotacao->currentText();
    const bool all = AllEntry::allOthers(sector);
    Statement q(all ? QStringLiteral("select numero, funcionario, empresa from registro where (DtDesligamento is null) order by "
                                     "funcionario")
                    : QStringLiteral("select numero, funcionario, empresa from registro where (DtDesligamento is null) and "
                                     "(lotacao =:vlota) order by funcionario"));
    // Only the query for one sector has the `:vlota` placeholder.
    if (!all)
        q.bind(QStringLiteral("vlota"), sector);
    if (!q.exec().ok())
        return;
    while (q.next()) {
        m_numbers << q.value(0).toString();
        m_companies << q.value(2).toString();
        auto *item = new QListWidgetItem(q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString(), Empregados);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Giving the item a check state is what makes its check box appear; the flag alone shows
        // none.
        item->setCheckState(Qt::Unchecked);
    }
}

// Prints the ticked employees (`TForm93.sButton2Click`).
int TForm93::imprimeSelecionados()
{
    // Without an accepted period nothing is read or printed, and the result is 0.
    if (!periodGiven(DataInicio, DataFim, this))
        return 0;
    // Made once, since the sheets of one printing all cover the same days.
    const auto days = restIntervalDays(DataInicio->date(), DataFim->date());
    const QStringList period{DataInicio->text(), DataFim->text()};
    const Report::Layout sheet = layout();
    int shown = 0;
    for (int i = 0; i < Empregados->count(); ++i) {
        if (Empregados->item(i)->checkState() != Qt::Checked)
            continue;
        SheetEmployee e;
        // Declared inside the loop so that it starts empty for each employee; a text left from an
        // earlier failure would be reported again for someone who is merely gone.
        QString error;
        if (!readEmployee(m_numbers.value(i), m_companies.value(i), e, &error)) {
            // Gone since the list was made: nothing to print for him. A failing read is said.
            if (!error.isEmpty())
                Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + error, this);
            // One employee who cannot be read does not stop the others.
            continue;
        }
        // A fresh run for each employee keeps one sheet's texts and logo out of the next.
        Report::Run run(sheet);
        run.setSource(days);
        run.fill(QStringLiteral("Periodo"), period);
        run.fill(QStringLiteral("NomeEmpresa"), {e.empresa});
        run.fill(QStringLiteral("Endereco"), {e.endereco});
        run.fill(QStringLiteral("Bairro"), {e.bairro});
        run.fill(QStringLiteral("CNPJ"), {e.cnpj});
        run.fill(QStringLiteral("Telefone"), {e.telefone});
        run.setPicture(QStringLiteral("Logo"), e.logo);
        run.fill(QStringLiteral("Matricula"), {e.numero});
        run.fill(QStringLiteral("Nome"), {e.funcionario});
        run.fill(QStringLiteral("Funcao"), {e.cargo});
        run.fill(QStringLiteral("Setor"), {e.lotacao});
        // Counts only the sheets the output reports as shown, so the result can be lower than the
        // number of ticks.
        if (ReportOutput::print(run, OutputKind::Screen, this))
            ++shown;
    }
    return shown;
}

void Sheets::registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm93"), [](QWidget *) { Commands::openModal<TForm93>(); });
}
