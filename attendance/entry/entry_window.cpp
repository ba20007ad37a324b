/*
 * Runs the dialog where an employee's days, hour credits and debits, and hour bank payments are
 * entered, one tab for each. Three binders join the editors to datasets of the data module, and
 * the current row of registro gives the name in the headings and the keys of new rows. postaTudo
 * stores what is pending before a tab change, a new row, a multi-day entry, printing or a change
 * of employee; closeEvent does the same with a question for undated rows. Leaving a date or time
 * field on the first tab starts a check once the binder has written the value.
 */
#include "attendance/entry/entry_window.h"

#include "attendance/entry/multi_day.h"
#include "attendance/schedule/schedule_rules.h"
#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "employees/photo/photo_view.h"
#include "employees/pickers/employee_picker.h"
#include "employees/record/dialogs/new_employee_dialog.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/reads_together.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/dataset_grid.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/choices/check_sn.h"
#include "platform/widgets/choices/choice_combo.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/time_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These four datasets belong to the data module, not to the window: a filter, cursor move or edit
// made here acts on the shared object and outlasts the dialog unless it is undone, as closeEvent
// does with the filter.
Dataset &escala() { return *DM().TblEscala; }
Dataset &entradas() { return *DM().TblEntradaHora; }
Dataset &pagamentos() { return *DM().TblPagamentoBanco; }
Dataset &registro() { return *DM().TblRegistro; }

QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

QLabel *title(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Selection is one whole row at a time, in step with a dataset that has one current row. The name
// becomes the object name.
QTableView *grid(QWidget *parent, const char *name)
{
    auto *v = new QTableView(parent);
    v->setObjectName(QLatin1String(name));
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->verticalHeader()->setDefaultSectionSize(20);
    v->verticalHeader()->hide();
    // The width of the columns that get no setColumnWidth of their own later.
    v->horizontalHeader()->setDefaultSectionSize(54);
    return v;
}

// Returns the first column of the query as text. A failed query gives an empty list, which the
// callers treat like a table with nothing to offer. A null among the distinct values comes out as
// an empty entry.
QStringList distinctList(const QString &sql)
{
    QStringList out;
    Statement q(sql);
    if (!q.exec().ok())
        return {};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Replaces the choices without losing what the clerk has typed. clear() and addItems() both change
// the text of an editable combo, so it is saved first and put back last, even when it matches none
// of the new items. The combo's signals are blocked meanwhile, so its listeners do not take the
// passing texts for input.
void fillKeepingText(QComboBox *box, const QStringList &items)
{
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentText(text);
}

// Both ends are needed: one date alone, or a date that does not parse, counts as no period.
// showEvent and Filtrarescala rely on this to leave the days unfiltered.
bool noPeriod(const DateEdit *from, const DateEdit *to)
{
    return from->isBlank() || to->isBlank() || !from->date().isValid() || !to->date().isValid();
}

} // namespace

TForm50::TForm50(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm50"));
    setWindowTitle(QStringLiteral("Escala e frequência"));
    // The employee's days, hours and payments, read again as another clerk may have changed them:
    // together, in one round trip.
    const ReadsTogether together;
    // The results are dropped on purpose of the flow: the window is built even when one of the
    // reads fails.
    for (Dataset *ds : {&escala(), &entradas(), &pagamentos()})
        (void)ds->openFresh();
    for (Dataset *ds : {&escala(), &entradas(), &pagamentos()})
        ds->askAhead();
    auto *layout = new QVBoxLayout(this);
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    // Each page builder also creates its binder and editors, so after these three calls the
    // members that postaTudo and the signal handlers use are set.
    Paginas->addTab(paginaEscala(), QStringLiteral("Frequência / escala"));
    Paginas->addTab(paginaEntradas(), QStringLiteral("Registro de crédito e débito de horas (Banco de horas)"));
    Paginas->addTab(paginaPagamentos(), QStringLiteral("Pagamento de banco de horas"));
    layout->addWidget(Paginas);
    // Connected only after the tabs are added: the first addTab already makes a page current and
    // emits currentChanged, which would run postaTudo before the second and third binders exist.
    // The signal arrives once the page has changed, so a refusal has to switch back rather than
    // prevent the move.
    connect(Paginas, &QTabWidget::currentChanged, this, [this](int index) {
        static bool inside = false;
        if (inside)
            return;
        // A refused row keeps its page: the clerk sees what to fix.
        if (!postaTudo()) {
            // setCurrentIndex emits currentChanged again; the flag keeps that nested call from
            // posting the refused row a second time.
            inside = true;
            // Tested in the order postaTudo posts, so the first dataset still in edit is the one
            // refused. Going from page 0 to page 2 with a refused day gives back = 0, which
            // differs from index 2, and the first page returns.
            const int back = escala().isEditing() ? 0 : entradas().isEditing() ? 1 : 2;
            if (back != index)
                Paginas->setCurrentIndex(back);
            inside = false;
        }
    });
    // The headings follow the employee cursor, whoever moves it; the difference label follows both
    // the day's cursor and changes to its fields, so it keeps up while hours are typed.
    connect(&registro(), &Dataset::currentChanged, this, [this] { mostraEmpregado(); });
    connect(&escala(), &Dataset::currentChanged, this, [this] { mostraDiferenca(); });
    connect(&escala(), &Dataset::fieldChanged, this, [this] { mostraDiferenca(); });
    EnterNavigation::install(this);
    resize(1000, 660);
    // The employee is already current when the window opens and no signal announces it, so the
    // headings are filled once by hand.
    mostraEmpregado();
}

TForm50::~TForm50() = default;

// Builds a new heading for each page, as a widget can sit in only one. The value labels are
// appended to the shared lists that mostraEmpregado fills: after the three pages are built,
// m_numero and m_nome hold three labels each and m_empresa two, since the second page asks for no
// company.
QWidget *TForm50::cabecalho(bool withCompany)
{
    auto *w = new QWidget(this);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // The company under the name, beside the photo: a long name and a long company side by side
    // would not fit a small screen.
    auto *names = new QGridLayout;
    h->addLayout(names, 1);
    auto add = [&](const QString &text, QList<QLabel *> &list, int row, int column, int span) {
        names->addWidget(caption(text, w), row, column, Qt::AlignVCenter);
        auto *value = new QLabel(w);
        value->setFrameShape(QFrame::StyledPanel);
        // Room for the whole name and company: a set minimum would let the layout cut them.
        names->addWidget(value, row, column + 1, 1, span, Qt::AlignVCenter);
        list << value;
    };
    // The caption goes in the given column and the value in the next. The name's caption is in
    // column 2 and its value in column 3, the one that stretches; the company's value spans
    // columns 1 to 3 of the row below.
    add(QStringLiteral("Registro"), m_numero, 0, 0, 1);
    add(QStringLiteral("Nome"), m_nome, 0, 2, 1);
    if (withCompany)
        add(QStringLiteral("Empresa"), m_empresa, 1, 0, 3);
    names->setColumnStretch(3, 1);
    h->addWidget(PhotoView::ofCurrentEmployee(w));
    return w;
}

// Builds the day page from top to bottom: heading, editors of the current day, grid, the hidden
// multi-day panel, and the filter and buttons. The editors are created before the binder, which
// needs them, and the signals are connected last.
QWidget *TForm50::paginaEscala()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->addWidget(cabecalho(true));
    v->addWidget(title(QStringLiteral("Registro de frequência do empregado"), page));

    auto *form = new QGridLayout;
    DataDe = new DateEdit(page);
    DataDe->setObjectName(QStringLiteral("DataDe"));
    // The object name given here is also the field name in the dataset: the binder loop below and
    // saiDoHorario both read it back with objectName(). Renaming an editor would cut it off from
    // its field. The event filter is what reports the loss of focus to saiDoHorario.
    auto time = [&](const char *name) {
        auto *t = new TimeEdit(page);
        t->setObjectName(QLatin1String(name));
        t->setMaximumWidth(60);
        t->installEventFilter(this);
        return t;
    };
    HoraDe = time("HoraDe");
    HoraIntervaloDe = time("HoraIntervaloDe");
    HoraIntervaloAte = time("HoraIntervaloAte");
    HoraAte = time("HoraAte");
    ExtraDe = time("ExtraDe");
    ExtraAte = time("ExtraAte");
    horasdebito = time("horasdebito");
    DataDe->installEventFilter(this);
    Falta = new CheckSN(page);
    Falta->setObjectName(QStringLiteral("Falta"));
    Observacao = new QComboBox(page);
    Observacao->setObjectName(QStringLiteral("Observacao"));
    Observacao->setEditable(true);
    TextRoom::limit(Observacao, 50);
    Observacao->installEventFilter(this);
    Observacao->setMinimumWidth(200);

    form->addWidget(caption(QStringLiteral("Data"), page), 0, 0);
    form->addWidget(DataDe, 1, 0);
    // Each pair takes four grid columns, so the calls at 1, 5 and 9 fill columns 1 to 12 and the
    // absence fields can start at 13.
    auto pair = [&](int col, const QString &head, TimeEdit *a, TimeEdit *b) {
        form->addWidget(caption(head, page), 0, col, 1, 4);
        form->addWidget(caption(QStringLiteral("Das"), page), 1, col);
        form->addWidget(a, 1, col + 1);
        form->addWidget(caption(QStringLiteral("ás"), page), 1, col + 2);
        form->addWidget(b, 1, col + 3);
    };
    // The two periods are cut by the break: the first ends where the break starts
    // (HoraIntervaloDe) and the second starts where it ends (HoraIntervaloAte).
    pair(1, QStringLiteral("1º PERÍODO"), HoraDe, HoraIntervaloDe);
    pair(5, QStringLiteral("2º PERÍODO"), HoraIntervaloAte, HoraAte);
    pair(9, QStringLiteral("EXTRA (banco horas)"), ExtraDe, ExtraAte);
    form->addWidget(caption(QStringLiteral("Falta/débitos"), page), 0, 13, 1, 2);
    form->addWidget(Falta, 1, 13);
    form->addWidget(horasdebito, 1, 14);
    form->addWidget(caption(QStringLiteral("Evento"), page), 0, 15);
    form->addWidget(Observacao, 1, 15);
    form->setColumnStretch(16, 1);
    v->addLayout(form);

    auto *difRow = new QHBoxLayout;
    difRow->addWidget(caption(QStringLiteral("Diferença entre horas trabalhadas e normais =>"), page));
    Diferenca = new QLabel(page);
    Diferenca->setObjectName(QStringLiteral("Diferenca"));
    Diferenca->setMinimumWidth(80);
    Diferenca->setFrameShape(QFrame::StyledPanel);
    difRow->addWidget(Diferenca);
    difRow->addStretch(1);
    v->addLayout(difRow);

    // Messages about a field name it as this window shows it.
    const std::pair<const char *, const char *> fieldLabels[] = {
        {"DataDe", "Data"}, {"HoraDe", "1º período: das"}, {"HoraIntervaloDe", "1º período: às"},
        {"HoraIntervaloAte", "2º período: das"}, {"HoraAte", "2º período: às"}, {"ExtraDe", "Extra: das"},
        {"ExtraAte", "Extra: às"}, {"horasdebito", "Falta/débitos"}, {"Falta", "Falta"}, {"Observacao", "Evento"}};
    for (const auto &[field, label] : fieldLabels)
        escala().setFieldLabel(QLatin1String(field), QString::fromUtf8(label));
    // The binder is a child of the window, so it goes with it. postaTudo and closeEvent walk all
    // three binders without a null test.
    m_escala = new DatasetBinder(&escala(), this);
    m_escala->bind(DataDe, QStringLiteral("DataDe"));
    for (TimeEdit *t : {HoraDe, HoraIntervaloDe, HoraIntervaloAte, HoraAte, ExtraDe, ExtraAte, horasdebito})
        m_escala->bind(t, t->objectName());
    m_escala->bind(Falta, QStringLiteral("Falta"));
    // Bound through the text, not the index, because the combo is editable and an event that is
    // not in its list must be stored too.
    m_escala->bind(Observacao, QStringLiteral("Observacao"), "currentText");

    GradeEscala = grid(page, "GradeEscala");
    DatasetGrid::attach(GradeEscala, &escala(),
                        {{"DataDe", "Data"}, {"diaextenso", "..."}, {"HoraDe", "Das"}, {"HoraIntervaloDe", " às"},
                         {"HoraIntervaloAte", "e das"}, {"HoraAte", " às"}, {"horasdebito", "HD"}, {"HTempo", "Total"},
                         {"Observacao", "Evento"}, {"ExtraDe", "Extra de"}, {"ExtraAte", "até"},
                         {"HTempoExtra", "T Extra"}, {"HAdicional", "AN"}, {"HCreditadas", "C"}, {"HDebitadas", "D"},
                         {"HTotal", "Total"}, {"Tipo", "Tipo"}},
                        false, this, [this] { (void)DM().grava(escala(), this); });
    // The column numbers are positions in the list above: 0 is DataDe, 1 diaextenso, 8 Observacao,
    // 9 ExtraDe and 16 Tipo. Inserting or moving a column there means renumbering these lines.
    GradeEscala->setColumnWidth(0, 86);
    GradeEscala->setColumnWidth(1, 62);
    GradeEscala->setColumnWidth(8, 100);
    GradeEscala->setColumnWidth(9, 60);
    GradeEscala->setColumnWidth(16, 34);
    v->addWidget(GradeEscala, 1);

    Multiplo = new QGroupBox(QStringLiteral("Registro de frequência múltiplo"), page);
    Multiplo->setObjectName(QStringLiteral("Multiplo"));
    auto *mg = new QGridLayout(Multiplo);
    DataInicial = new DateEdit(Multiplo);
    DataFinal = new DateEdit(Multiplo);
    mg->addWidget(caption(QStringLiteral("Data inicial"), Multiplo), 0, 0);
    mg->addWidget(DataInicial, 1, 0);
    mg->addWidget(caption(QStringLiteral("Data final"), Multiplo), 0, 1);
    mg->addWidget(DataFinal, 1, 1);
    const char *labels[4] = {"Das", "ás", "e das", "ás"};
    for (int i = 0; i < 4; ++i) {
        // These times are bound to no field and have no event filter: mostraMultiplo fills them
        // and sButton2Click reads them, and the current day's row is not touched by typing here.
        HorasMultiplo[i] = new TimeEdit(Multiplo);
        HorasMultiplo[i]->setMaximumWidth(60);
        mg->addWidget(caption(QString::fromUtf8(labels[i]), Multiplo), 0, 2 + i);
        mg->addWidget(HorasMultiplo[i], 1, 2 + i);
    }
    EventoMultiplo = new QComboBox(Multiplo);
    EventoMultiplo->setEditable(true);
    TextRoom::limit(EventoMultiplo, 50); // written to each day's Observacao
    EventoMultiplo->installEventFilter(this);
    EventoMultiplo->setMinimumWidth(160);
    mg->addWidget(caption(QStringLiteral("Evento"), Multiplo), 0, 6);
    mg->addWidget(EventoMultiplo, 1, 6);
    auto *skip = new QGroupBox(QStringLiteral("Não registrar quando o dia da semana for"), Multiplo);
    auto *sg = new QGridLayout(skip);
    // Slot 0 is a filler so that the days count from 1 for Sunday to 7 for Saturday, the numbering
    // passed on in the request's skip array. It differs from QDate::dayOfWeek(), where 1 is
    // Monday.
    const char *days[8] = {"", "Domingo", "Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira", "Sexta-feira", "Sábado"};
    for (int n = 1; n <= 7; ++n) {
        NaoRegistrar[n] = new QCheckBox(QString::fromUtf8(days[n]), skip);
        // Four boxes to a row: n = 4 (Wednesday) lands in row 0, column 3, and n = 5 (Thursday) in
        // row 1, column 0.
        sg->addWidget(NaoRegistrar[n], (n - 1) / 4, (n - 1) % 4);
    }
    mg->addWidget(skip, 2, 0, 1, 7);
    mg->addWidget(caption(QStringLiteral("Caso existir irá manter o registro"), Multiplo), 3, 0, 1, 4);
    Registrar = new QPushButton(QStringLiteral("Registrar"), Multiplo);
    FechaMultiplo = new QPushButton(QStringLiteral("Fecha"), Multiplo);
    mg->addWidget(Registrar, 3, 5);
    mg->addWidget(FechaMultiplo, 3, 6);
    // Hidden until mostraMultiplo shows it; being hidden rather than rebuilt, it keeps its dates,
    // event and day marks while the window lives.
    Multiplo->hide();
    v->addWidget(Multiplo);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(caption(QStringLiteral("Filtrar o período"), page));
    FiltroDe = new DateEdit(page);
    FiltroDe->setObjectName(QStringLiteral("FiltroDe"));
    FiltroAte = new DateEdit(page);
    FiltroAte->setObjectName(QStringLiteral("FiltroAte"));
    bottom->addWidget(FiltroDe);
    bottom->addWidget(caption(QStringLiteral("até"), page));
    bottom->addWidget(FiltroAte);
    bottom->addStretch(1);
    NovoEscala = new QPushButton(QStringLiteral("Novo"), page);
    ExcluiEscala = new QPushButton(QStringLiteral("Exclui"), page);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), page);
    RegistroMultiplo = new QPushButton(QStringLiteral("Registro múltiplo"), page);
    Imprime = new QPushButton(QStringLiteral("Imprime"), page);
    auto *picker = new QPushButton(QStringLiteral("..."), page);
    picker->setToolTip(QStringLiteral("Consulta empregados"));
    for (QPushButton *b : {NovoEscala, ExcluiEscala, fecha, RegistroMultiplo, Imprime, picker})
        bottom->addWidget(b);
    v->addLayout(bottom);

    connect(NovoEscala, &QPushButton::clicked, this, &TForm50::novoEscala);
    connect(ExcluiEscala, &QPushButton::clicked, this, &TForm50::excluiEscala);
    connect(fecha, &QPushButton::clicked, this, &QDialog::close);
    connect(RegistroMultiplo, &QPushButton::clicked, this, &TForm50::mostraMultiplo);
    connect(Imprime, &QPushButton::clicked, this, &TForm50::imprime);
    connect(picker, &QPushButton::clicked, this, &TForm50::escolheEmpregado);
    connect(Registrar, &QPushButton::clicked, this, &TForm50::sButton2Click);
    connect(FechaMultiplo, &QPushButton::clicked, Multiplo, &QWidget::hide);
    // editingFinished comes on Enter and when the field is left, so the filter is tried after each
    // end. With only the first date filled in, Filtrarescala still shows the days unfiltered.
    connect(FiltroDe, &QLineEdit::editingFinished, this, &TForm50::Filtrarescala);
    connect(FiltroAte, &QLineEdit::editingFinished, this, &TForm50::Filtrarescala);
    return page;
}

// Same plan as the day page, but without the focus checks on date and time: only Descricao has the
// event filter, to refresh its list.
QWidget *TForm50::paginaEntradas()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->addWidget(cabecalho(false));
    v->addWidget(title(QStringLiteral("Registro de Horas: creditadas e debitadas(banco de horas)"), page));
    auto *form = new QGridLayout;
    DataEntrada = new DateEdit(page);
    DataEntrada->setObjectName(QStringLiteral("DataEntrada"));
    Tipo = new ChoiceCombo(page);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    // Each item pairs the word shown with the code kept in the row, C or D; novaEntrada writes the
    // same "C" as its default.
    Tipo->setItems(QList<ChoiceCombo::Item>{{QStringLiteral("Crédito"), QStringLiteral("C")},
                                            {QStringLiteral("Débito"), QStringLiteral("D")}});
    Horas = new TimeEdit(page);
    Horas->setObjectName(QStringLiteral("Horas"));
    Horas->setMaximumWidth(60);
    Descricao = new QComboBox(page);
    Descricao->setObjectName(QStringLiteral("Descricao"));
    Descricao->setEditable(true);
    TextRoom::limit(Descricao, 20);
    Descricao->installEventFilter(this);
    Descricao->setMinimumWidth(200);
    const QStringList heads{QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Horas"), QStringLiteral("Descrição")};
    QList<QWidget *> edits{DataEntrada, Tipo, Horas, Descricao};
    for (int i = 0; i < 4; ++i) {
        form->addWidget(caption(heads[i], page), 0, i);
        form->addWidget(edits[i], 1, i);
    }
    form->setColumnStretch(4, 1);
    v->addLayout(form);
    m_entrada = new DatasetBinder(&entradas(), this);
    // The field is called Data here while the editor is DataEntrada, so the field names are
    // spelled out instead of taken from the object names as on the first page.
    m_entrada->bind(DataEntrada, QStringLiteral("Data"));
    m_entrada->bind(Tipo, QStringLiteral("Tipo"));
    m_entrada->bind(Horas, QStringLiteral("Horas"));
    m_entrada->bind(Descricao, QStringLiteral("Descricao"), "currentText");
    GradeEntradas = grid(page, "GradeEntradas");
    DatasetGrid::attach(GradeEntradas, &entradas(),
                        {{"Data", "Data"}, {"Tipo", " Tipo"}, {"Horas", " Horas"}, {"Descricao", "Descrição"}}, false,
                        this, [this] { (void)DM().grava(entradas(), this); });
    GradeEntradas->setColumnWidth(0, 80);
    GradeEntradas->setColumnWidth(3, 200);
    v->addWidget(GradeEntradas, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    NovoEntrada = new QPushButton(QStringLiteral("Novo"), page);
    ExcluiEntrada = new QPushButton(QStringLiteral("Exclui"), page);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), page);
    auto *picker = new QPushButton(QStringLiteral("..."), page);
    for (QPushButton *b : {NovoEntrada, ExcluiEntrada, fecha, picker})
        bottom->addWidget(b);
    v->addLayout(bottom);
    connect(NovoEntrada, &QPushButton::clicked, this, &TForm50::novaEntrada);
    connect(ExcluiEntrada, &QPushButton::clicked, this, &TForm50::excluiEntrada);
    connect(fecha, &QPushButton::clicked, this, &QDialog::close);
    connect(picker, &QPushButton::clicked, this, &TForm50::escolheEmpregado);
    return page;
}

// Builds the payments page. A payment is an amount of hours and minutes in two whole-number
// fields, not a time of day, so it can go far beyond 24 hours.
QWidget *TForm50::paginaPagamentos()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->addWidget(cabecalho(true));
    v->addWidget(title(QStringLiteral("Registro de Horas: creditadas e debitadas(banco de horas)"), page));
    auto *form = new QGridLayout;
    DataPagamento = new DateEdit(page);
    DataPagamento->setObjectName(QStringLiteral("DataPagamento"));
    HorasPagas = new QLineEdit(page);
    HorasPagas->setObjectName(QStringLiteral("HorasPagas"));
    // The validator is a child of the editor it serves and is deleted with it. It takes whole
    // hours from 0 to 99999.
    HorasPagas->setValidator(new QIntValidator(0, 99999, HorasPagas));
    HorasPagas->setMaximumWidth(70);
    MinutosPagos = new QLineEdit(page);
    MinutosPagos->setObjectName(QStringLiteral("MinutosPagos"));
    MinutosPagos->setValidator(new QIntValidator(0, 99, MinutosPagos));
    TextRoom::limit(MinutosPagos, 2);
    MinutosPagos->setMaximumWidth(50);
    form->addWidget(caption(QStringLiteral("Data"), page), 0, 0);
    form->addWidget(DataPagamento, 1, 0);
    form->addWidget(caption(QStringLiteral("Horas"), page), 0, 1);
    form->addWidget(HorasPagas, 1, 1);
    form->addWidget(caption(QStringLiteral("Minutos"), page), 0, 2);
    form->addWidget(MinutosPagos, 1, 2);
    form->setColumnStretch(3, 1);
    v->addLayout(form);
    m_pagamento = new DatasetBinder(&pagamentos(), this);
    m_pagamento->bind(DataPagamento, QStringLiteral("Data"));
    m_pagamento->bind(HorasPagas, QStringLiteral("Horas"));
    m_pagamento->bind(MinutosPagos, QStringLiteral("Minutos"));
    GradePagamentos = grid(page, "GradePagamentos");
    DatasetGrid::attach(GradePagamentos, &pagamentos(), {{"Data", "Data"}, {"Horas", "Horas"}, {"Minutos", "Minutos"}},
                        false, this, [this] { (void)DM().grava(pagamentos(), this); });
    GradePagamentos->setColumnWidth(0, 80);
    v->addWidget(GradePagamentos, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    NovoPagamento = new QPushButton(QStringLiteral("Novo"), page);
    ExcluiPagamento = new QPushButton(QStringLiteral("Exclui"), page);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), page);
    auto *picker = new QPushButton(QStringLiteral("..."), page);
    for (QPushButton *b : {NovoPagamento, ExcluiPagamento, fecha, picker})
        bottom->addWidget(b);
    v->addLayout(bottom);
    connect(NovoPagamento, &QPushButton::clicked, this, &TForm50::novoPagamento);
    connect(ExcluiPagamento, &QPushButton::clicked, this, &TForm50::excluiPagamento);
    connect(fecha, &QPushButton::clicked, this, &QDialog::close);
    connect(picker, &QPushButton::clicked, this, &TForm50::escolheEmpregado);
    return page;
}

// Runs each time the window is shown. The dataset is shared, so it may still carry a filter
// although both dates here are blank; Filtrarescala then clears it.
void TForm50::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // No dates on days shown without a filter: the days just read stay as they are.
    if (!noPeriod(FiltroDe, FiltroAte) || !escala().filter().isEmpty())
        Filtrarescala();
    Paginas->setCurrentIndex(0);
    // Printing goes through the command registry, so the button is only enabled when an opener for
    // that window has been registered.
    Imprime->setEnabled(Commands::hasOpener(QStringLiteral("TForm49")));
}

// Stores the pending row of each page in tab order and stops at the first refusal, which leaves
// that row in edit and the rows after it untried; those before it are already stored. Returns true
// also when nothing was pending. Callers must give up their own action on false, or they would
// move away from an unsaved row.
bool TForm50::postaTudo()
{
    for (DatasetBinder *b : {m_escala, m_entrada, m_pagamento}) {
        Dataset &ds = *b->dataset();
        // The editor that still has the focus may hold text the dataset has not received, so it is
        // handed over before the state is examined.
        b->submit();
        // saiDaData and saiDoHorario put a row in edit just because a field was left. Such a row
        // has no changes and is cancelled, not written.
        if (ds.isEditing() && !ds.isModified())
            ds.cancel();
        if (ds.isEditing() && !DM().grava(ds, this).ok())
            return false;
    }
    return true;
}

// Posts like postaTudo, but offers to drop a row that has no date instead of only having it
// refused. A "no" to that question, or a refusal by grava, ignores the event and keeps the window
// open; rows of earlier pages stay stored by then.
void TForm50::closeEvent(QCloseEvent *event)
{
    for (DatasetBinder *b : {m_escala, m_entrada, m_pagamento}) {
        Dataset &ds = *b->dataset();
        b->submit();
        if (ds.isEditing() && !ds.isModified())
            ds.cancel();
        if (!ds.isEditing())
            continue;
        // The day's date field has another name than that of the credits and payments.
        const QString dateField = &ds == &escala() ? QStringLiteral("DataDe") : QStringLiteral("Data");
        // A row without its date can never be stored: say so before it is dropped.
        if (!ds.value(dateField).toDate().isValid()) {
            if (!Dialogs::confirm(QStringLiteral("Este registro está sem data e não será gravado. Deseja descartá-lo?"),
                                  this, false)) {
                event->ignore();
                return;
            }
            // The row is cancelled first and the editors reverted after it, so that they do not
            // keep the text of the row just dropped.
            ds.cancel();
            b->revert();
            continue;
        }
        if (!DM().grava(ds, this).ok()) {
            event->ignore();
            return;
        }
    }
    (void)escala().setFilter(QString());
    // Reached only when no row is left pending, as a refresh reads the rows again. The period
    // filter has just been removed, so the shared days are left whole.
    for (Dataset *ds : {&entradas(), &pagamentos(), &escala()})
        (void)ds->refresh();
    QDialog::closeEvent(event);
}

// Watches only the widgets that installed it. It adds work to focus changes and passes the event
// on, so the editors behave as usual.
bool TForm50::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // The lists are read again whenever a combo gets the focus, so an event or description
        // stored a moment ago is already offered.
        if (watched == Observacao || watched == EventoMultiplo)
            preencheEventos();
        else if (watched == Descricao)
            preencheDescricoes();
    } else if (event->type() == QEvent::FocusOut) {
        // After the binder has written the field.
        if (watched == DataDe)
            QTimer::singleShot(0, this, &TForm50::saiDaData);
        else if (auto *t = qobject_cast<TimeEdit *>(watched))
            QTimer::singleShot(0, this, [this, t] { saiDoHorario(t); });
    }
    return QDialog::eventFilter(watched, event);
}

// Writes the current employee into the labels of every heading, so the pages agree whichever is in
// front.
void TForm50::mostraEmpregado()
{
    const QString numero = registro().value(QStringLiteral("numero")).toString();
    const QString nome = registro().value(QStringLiteral("funcionario")).toString();
    const QString empresa = registro().value(QStringLiteral("Empresa")).toString();
    for (QLabel *l : m_numero)
        l->setText(numero);
    for (QLabel *l : m_nome)
        l->setText(nome);
    for (QLabel *l : m_empresa)
        l->setText(empresa);
}

// Joins the difference and its type with a space, read from the current day's row; with both empty
// the label shows blank.
void TForm50::mostraDiferenca()
{
    if (!Diferenca)
        return;
    Diferenca->setText(escala().value(QStringLiteral("HDiferenca")).toString() + QLatin1Char(' ')
                       + escala().value(QStringLiteral("TipoDif")).toString());
}

// One query serves both event combos, the day's and the multi-day panel's. An empty result leaves
// the choices they already had.
void TForm50::preencheEventos()
{
    const QStringList events = distinctList(QStringLiteral("SELECT DISTINCT(observacao) FROM Escala ORDER BY observacao"));
    if (events.isEmpty())
        return;
    fillKeepingText(Observacao, events);
    fillKeepingText(EventoMultiplo, events);
}

void TForm50::preencheDescricoes()
{
    const QStringList list = distinctList(QStringLiteral("SELECT DISTINCT(descricao) FROM EntradaHora ORDER BY Descricao"));
    if (!list.isEmpty())
        fillKeepingText(Descricao, list);
}

// Starts a new day for the current employee with the usual working hours from the employee's
// record, so that only exceptions need typing. The row in edit is posted first. The date is left
// empty and gets the focus; leaving it runs saiDaData, which looks for a day already stored.
void TForm50::novoEscala()
{
    if (!postaTudo())
        return;
    if (!escala().insert().ok())
        return;
    escala().setValue(QStringLiteral("Numero"), registro().value(QStringLiteral("numero")));
    escala().setValue(QStringLiteral("Empresa"), registro().value(QStringLiteral("Empresa")));
    escala().setValue(QStringLiteral("HoraDe"), registro().value(QStringLiteral("horatrabalhode")));
    escala().setValue(QStringLiteral("HoraIntervaloDe"), registro().value(QStringLiteral("intervalode")));
    escala().setValue(QStringLiteral("HoraIntervaloAte"), registro().value(QStringLiteral("intervaloate")));
    escala().setValue(QStringLiteral("HoraAte"), registro().value(QStringLiteral("horatrabalhoate")));
    escala().setValue(QStringLiteral("Falta"), QStringLiteral("N"));
    // The values were set in the dataset, not typed, so the editors are made to take them up from
    // the row.
    m_escala->revert();
    DataDe->setFocus();
}

// The insert is tried only when everything pending was stored. The employee's number goes to
// Matricula here, while a day keeps it in Numero. The type starts as a credit.
void TForm50::novaEntrada()
{
    if (!postaTudo() || !entradas().insert().ok())
        return;
    entradas().setValue(QStringLiteral("Matricula"), registro().value(QStringLiteral("numero")));
    entradas().setValue(QStringLiteral("Empresa"), registro().value(QStringLiteral("Empresa")));
    entradas().setValue(QStringLiteral("Tipo"), QStringLiteral("C"));
    m_entrada->revert();
    DataEntrada->setFocus();
}

// Only the keys are filled in; date, hours and minutes are left to the clerk, starting at the
// date.
void TForm50::novoPagamento()
{
    if (!postaTudo() || !pagamentos().insert().ok())
        return;
    pagamentos().setValue(QStringLiteral("Matricula"), registro().value(QStringLiteral("numero")));
    pagamentos().setValue(QStringLiteral("Empresa"), registro().value(QStringLiteral("Empresa")));
    m_pagamento->revert();
    DataPagamento->setFocus();
}

// Shared by the three delete buttons, which differ in dataset and date field. Without a valid
// date, as on an empty grid, nothing is asked or removed. The question shows the day between
// quotes: 5 March 2024 reads "05/03/2024".
void TForm50::exclui(Dataset &ds, const QString &dateField)
{
    const QDate date = ds.value(dateField).toDate();
    if (!date.isValid())
        return;
    const QString question = QStringLiteral("Deseja apagar este registro ") + QLatin1Char('"')
        + date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('"') + QStringLiteral(" ?");
    if (!Dialogs::confirm(question, this))
        return;
    if (const DbError e = ds.remove(); !e.ok())
        Dialogs::warning(e.message, this);
}

void TForm50::excluiEscala() { exclui(escala(), QStringLiteral("DataDe")); }
void TForm50::excluiEntrada() { exclui(entradas(), QStringLiteral("Data")); }
void TForm50::excluiPagamento() { exclui(pagamentos(), QStringLiteral("Data")); }

// Keeps one row per employee and day: when the date typed belongs to another stored row, the row
// in hand is given up and that one is opened instead. If a new row gets the date of stored row 37,
// found is 37, the insert is cancelled and the cursor goes to 37. Leaving the date of row 37
// itself finds nothing, as its own ID is excluded.
void TForm50::saiDaData()
{
    Dataset &e = escala();
    const QDate date = DataDe->date();
    if (!date.isValid() || !e.isOpen())
        return;
    // The row being typed is not "another row of that date": only a different stored one is.
    const QVariant ownId = e.state() == Dataset::State::Insert ? QVariant(-1) : e.value(QStringLiteral("ID"));
    QVariant found;
    (void)Statement::scalar(QStringLiteral("SELECT ID FROM Escala WHERE (Empresa = :vEmpresa) AND (Numero = :vNumero) "
                                           "AND (DataDe = :vData) AND (ID <> :vId)"),
                            {{QStringLiteral("vEmpresa"), registro().value(QStringLiteral("Empresa"))},
                             {QStringLiteral("vNumero"), registro().value(QStringLiteral("numero"))},
                             {QStringLiteral("vData"), date},
                             {QStringLiteral("vId"), ownId.isValid() ? ownId : QVariant(-1)}},
                            &found);
    if (found.isValid()) {
        // The row is cancelled before the cursor moves, so its repeated date is not stored on the
        // way.
        e.cancel();
        m_escala->revert();
        e.locate(QStringLiteral("ID"), found);
    }
    // Leaves the row ready for the next fields; if nothing is changed, postaTudo cancels the edit.
    if (!e.isEditing())
        (void)e.edit();
}

// Turns a time of 00:00 into no time at all, in the row and in the editor, so an unused period is
// stored empty instead of as midnight. Skipped when the editor's name is no field of the dataset
// or when the editor carries a refusal for what was typed.
void TForm50::saiDoHorario(TimeEdit *edit)
{
    Dataset &e = escala();
    const QString field = edit->objectName();
    if (e.fieldIndex(field) < 0 || edit->property("refusal").toString().size())
        return;
    if (!e.isEditing())
        (void)e.edit();
    if (e.value(field).toString() == QLatin1String("00:00")) {
        e.setValue(field, QVariant());
        edit->setValue(QVariant());
    }
}

// Shows the days from FiltroDe to FiltroAte, both included: 01/05 to 31/05 keeps the 1st and the
// 31st. Without a full period the filter is removed.
void TForm50::Filtrarescala()
{
    Dataset &e = escala();
    if (noPeriod(FiltroDe, FiltroAte)) {
        (void)e.setFilter(QString());
        return;
    }
    // A period ending before it starts would show no day at all: said once, and the days shown stay.
    if (!periodFilters(FiltroDe, FiltroAte, this, m_toldReversed))
        return;
    // The dates travel as parameters, so no date format enters the expression. If the filter is
    // not accepted, all days are shown rather than a stale selection.
    if (!e.setFilter(QStringLiteral("DataDe >= :vFiltroDe and DataDe <= :vFiltroAte"),
                     {{QStringLiteral("vFiltroDe"), FiltroDe->date()}, {QStringLiteral("vFiltroAte"), FiltroAte->date()}})
             .ok())
        (void)e.setFilter(QString());
}

// Fills in the employee's usual hours at each opening, replacing times typed there before. The
// slots run in the order of the panel's labels: start, break start, break end, end.
void TForm50::mostraMultiplo()
{
    HorasMultiplo[0]->setValue(registro().value(QStringLiteral("horatrabalhode")));
    HorasMultiplo[1]->setValue(registro().value(QStringLiteral("intervalode")));
    HorasMultiplo[2]->setValue(registro().value(QStringLiteral("intervaloate")));
    HorasMultiplo[3]->setValue(registro().value(QStringLiteral("horatrabalhoate")));
    Multiplo->show();
}

// Copies the panel into a request for the current employee and has MultiDay register the days.
// Pending rows are stored first, because the days are read again afterwards.
void TForm50::sButton2Click()
{
    if (!postaTudo())
        return;
    // A period that is none registers no day; the panel stays open on the date to correct.
    if (!periodGiven(DataInicial, DataFinal, this))
        return;
    MultiDay::Request r;
    r.numero = registro().value(QStringLiteral("numero")).toString();
    r.empresa = registro().value(QStringLiteral("Empresa")).toString();
    r.from = DataInicial->date();
    r.to = DataFinal->date();
    for (int i = 0; i < 4; ++i)
        r.times[i] = HorasMultiplo[i]->time();
    r.evento = EventoMultiplo->currentText();
    // Index 0 is not set; n has the panel's numbering, from 1 for Sunday to 7 for Saturday.
    for (int n = 1; n <= 7; ++n)
        r.skip[n] = NaoRegistrar[n]->isChecked();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const DbError e = MultiDay::registra(r);
    (void)escala().refresh();
    // Restored before the warning, so the message box does not appear under a wait cursor. The
    // refresh before it runs whatever the outcome, and the grid then shows what is stored.
    QGuiApplication::restoreOverrideCursor();
    if (!e.ok())
        Dialogs::warning(e.message, this);
    Multiplo->hide();
}

// Stores pending rows first and puts the employee's number and company in the working context
// before opening the print window, which is opened by name without arguments for them.
void TForm50::imprime()
{
    if (!postaTudo())
        return;
    WorkingContext &ctx = context();
    ctx.MatriculaAtual = registro().value(QStringLiteral("numero")).toString();
    ctx.EmpresaAtual = registro().value(QStringLiteral("Empresa")).toString();
    (void)escala().refresh();
    Commands::open(QStringLiteral("TForm49"), this);
}

void TForm50::escolheEmpregado()
{
    if (!postaTudo())
        return;
    // The context carries the choice both ways: it is set to the current employee, the picker
    // runs, and the same two fields are read afterwards. If the picker leaves them alone, the
    // search below finds the same employee again.
    WorkingContext &ctx = context();
    ctx.MatriculaAtual = registro().value(QStringLiteral("numero")).toString();
    ctx.EmpresaAtual = registro().value(QStringLiteral("Empresa")).toString();
    // The first page uses one picker and the two hour pages another; both are expected to answer
    // through the context, not through a return value.
    if (Paginas->currentIndex() == 0) {
        TForm53::escolhe(this);
    } else {
        TForm25 w(this);
        w.exec();
    }
    // Number and company are matched together. Moving the cursor of registro fires its
    // currentChanged, which renews the headings.
    if (!registro().locate(QStringLiteral("numero;Empresa"), {ctx.MatriculaAtual, ctx.EmpresaAtual}))
        Dialogs::information(QStringLiteral("Empregado não encontrado"), this);
}

namespace EntryWindow {

// Has to run before anything opens "TForm50" by name; the parent widget passed to the opener is
// not used.
void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm50"), [](QWidget *) { Commands::openModal<TForm50>(); });
}

} // namespace EntryWindow
