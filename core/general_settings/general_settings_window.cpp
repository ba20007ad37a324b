#include "general_settings/general_settings_window.h"

#include "base/dialogs.h"
#include "context/working_context.h"
#include "data/data_module.h"
#include "dataset/dataset_binder.h"
#include "desktop/enter_navigation.h"
#include "general_settings/pdf_printer.h"
#include "general_settings/prefix_change.h"
#include "settings/program_folder.h"
#include "settings/rure_settings.h"
#include "widgets/check_sn.h"
#include "widgets/date_edit.h"
#include "widgets/money_edit.h"
#include "widgets/time_edit.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPlainTextEdit *memo(QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setTabChangesFocus(true);
    return m;
}

QLineEdit *number(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setValidator(new QIntValidator(0, 999999999, e));
    return e;
}

} // namespace

TForm42::TForm42(WorkingContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm42"));
    setWindowTitle(QStringLiteral("Configurações Gerais"));
    m_binder = new DatasetBinder(DM().TblTitular, this);
    auto *layout = new QVBoxLayout(this);

    auto *skinRow = new QHBoxLayout;
    skinRow->addWidget(new QLabel(QStringLiteral("Skin"), this));
    m_skin = new QLineEdit(this);
    m_skin->setObjectName(QStringLiteral("Edit1"));
    m_skin->setReadOnly(true);
    skinRow->addWidget(m_skin, 1);
    auto *skinButton = new QToolButton(this);
    skinButton->setObjectName(QStringLiteral("sBitBtn1"));
    skinButton->setText(QStringLiteral("..."));
    connect(skinButton, &QToolButton::clicked, this, &TForm42::sBitBtn1Click);
    skinRow->addWidget(skinButton);
    layout->addLayout(skinRow);

    m_pages = new QTabWidget(this);
    layout->addWidget(m_pages, 1);

    // Settings.
    auto *geral = new QWidget(m_pages);
    auto *form = new QFormLayout(geral);
    form->addRow(QStringLiteral("Manter registros \nde acesso \na partir de..."), bind(new DateEdit(geral), "TempoHist"));
    form->addRow(QStringLiteral("Dedução IR / dependente"), bind(new MoneyEdit(geral), "DeducaoIRdepende"));
    form->addRow(QStringLiteral("Sequência  Protocolo"), bind(number(geral), "SeqProtocolo"));
    auto *aviso = new QHBoxLayout;
    aviso->addWidget(bind(number(geral), "TempoAvisoFerias"));
    aviso->addWidget(new QLabel(QStringLiteral("dias"), geral));
    form->addRow(QStringLiteral("Tempo de antecedência para avisar\ndata término período concessão de\n"
                                "férias..........................................."),
                 aviso);
    auto *periodos = new QHBoxLayout;
    periodos->addWidget(bind(number(geral), "QtdPeriodos"));
    periodos->addWidget(new QLabel(QStringLiteral("períodos"), geral));
    form->addRow(QStringLiteral("Qtos períodos para gerar férias........."), periodos);
    auto *horario = new QHBoxLayout;
    horario->addWidget(bind(new TimeEdit(geral), "HD"));
    horario->addWidget(new QLabel(QStringLiteral("às"), geral));
    horario->addWidget(bind(new TimeEdit(geral), "HA"));
    horario->addWidget(new QLabel(QStringLiteral("e das "), geral));
    horario->addWidget(bind(new TimeEdit(geral), "ID"));
    horario->addWidget(new QLabel(QStringLiteral("às"), geral));
    horario->addWidget(bind(new TimeEdit(geral), "IA"));
    form->addRow(QStringLiteral("Padrão horário empregados"), horario);
    form->addRow(QStringLiteral("Valor Sal Família"), bind(new MoneyEdit(geral), "valorsf"));
    form->addRow(bind(new CheckSN(QStringLiteral("Importa cursos ao iniciar"), geral), "ImportaCursos"));
    auto *impressora = new QLineEdit(geral);
    impressora->setMaxLength(30);
    form->addRow(QStringLiteral("Nome da impressora PDF"), bind(impressora, "ImpressoraPDF"));
    auto *termoRow = new QHBoxLayout;
    auto *termo = new QLineEdit(geral);
    termo->setMaxLength(200);
    termoRow->addWidget(bind(termo, "TermoEmprestimo"), 1);
    auto *browse = new QToolButton(geral);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this, termo] {
        const QString file = Dialogs::openFile(QStringLiteral("Contrato de comodato"), termo->text(),
                                               QStringLiteral("Documentos (*.rtf *.doc *.odt *.txt);;Todos (*)"), this);
        if (file.isEmpty())
            return;
        DM().TblTitular->setValue(QStringLiteral("TermoEmprestimo"), file);
    });
    termoRow->addWidget(browse);
    form->addRow(QStringLiteral("Caminho para o contrato de comodato padrão (digitável pelo usuário)"), termoRow);
    m_pages->addTab(geral, QStringLiteral("Geral"));

    // Payroll sheet legends.
    auto *legendas = new QWidget(m_pages);
    auto *grid = new QGridLayout(legendas);
    grid->addWidget(new QLabel(QStringLiteral("DESCONTOS"), legendas), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("PAGAMENTOS"), legendas), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Base"), legendas), 0, 2);
    for (int i = 0; i <= 12; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        auto *d = new QLineEdit(legendas);
        d->setMaxLength(20);
        auto *p = new QLineEdit(legendas);
        p->setMaxLength(20);
        grid->addWidget(bind(d, QStringLiteral("doutro") + n), i + 1, 0);
        grid->addWidget(bind(p, QStringLiteral("poutro") + n), i + 1, 1);
        grid->addWidget(bind(new CheckSN(QString(), legendas), QStringLiteral("poutro") + n + QLatin1Char('b')), i + 1, 2);
    }
    grid->addWidget(bind(new CheckSN(QStringLiteral("Considera mês com 30 dias "), legendas), "considera30"), 14, 0, 1, 3);
    m_pages->addTab(legendas, QStringLiteral("Legendas folha"));

    auto page = [&](const QString &title, const QList<QPair<QString, QString>> &fields, const QString &note = {}) {
        auto *w = new QWidget(m_pages);
        auto *v = new QVBoxLayout(w);
        for (const auto &[caption, field] : fields) {
            if (!caption.isEmpty())
                v->addWidget(new QLabel(caption, w));
            v->addWidget(bind(memo(w), field), 1);
        }
        if (!note.isEmpty())
            v->addWidget(new QLabel(note, w));
        m_pages->addTab(w, title);
    };
    page(QStringLiteral("Termo de empréstimo"), {{QString(), QStringLiteral("Termo")}});
    page(QStringLiteral("Termo de advertência"),
         {{QStringLiteral("Topo"), QStringLiteral("TextoAdverteT")}, {QStringLiteral("Rodapé"), QStringLiteral("TextoAdverteB")}});
    page(QStringLiteral("Texto Recibo"), {{QString(), QStringLiteral("TextoRecibo")}});
    page(QStringLiteral("Termo de Comodato"),
         {{QStringLiteral("Topo"), QStringLiteral("TermoComodatoTopo")}, {QStringLiteral("Rodapé"), QStringLiteral("TermoComodato")}},
         QStringLiteral("Obs.: Os campos separados por  # são variáveis obtidas de tabela."));

    // The prefix change.
    auto *outras = new QWidget(m_pages);
    auto *ov = new QVBoxLayout(outras);
    ov->addWidget(new QLabel(QStringLiteral("ROTINA PARA ALTERAR PREFIXOS DOS CAMINHOS DOS DOCUMENTOS DE CONTRATOS"), outras));
    auto *row = new QHBoxLayout;
    m_de = new QLineEdit(outras);
    m_de->setObjectName(QStringLiteral("Edit2"));
    m_para = new QLineEdit(outras);
    m_para->setObjectName(QStringLiteral("Edit3"));
    row->addWidget(new QLabel(QStringLiteral("Trocar de"), outras));
    row->addWidget(m_de, 1);
    row->addWidget(new QLabel(QStringLiteral("==>"), outras));
    row->addWidget(new QLabel(QStringLiteral("Para"), outras));
    row->addWidget(m_para, 1);
    auto *troca = new QToolButton(outras);
    troca->setObjectName(QStringLiteral("SpeedButton7"));
    troca->setText(QStringLiteral("Trocar"));
    connect(troca, &QToolButton::clicked, this, &TForm42::SpeedButton7Click);
    row->addWidget(troca);
    ov->addLayout(row);
    ov->addWidget(new QLabel(QStringLiteral("Atenção: A expressão que for colocada no campo \"de\" será alterada para a "
                                            "expressão colocada no campo \"para\"."),
                             outras));
    ov->addStretch();
    m_pages->addTab(outras, QStringLiteral("Outras ações"));

    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    fecha->setAutoDefault(false);
    connect(fecha, &QPushButton::clicked, this, &TForm42::Fecha);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(fecha);
    layout->addLayout(buttons);
    resize(760, 600);
    EnterNavigation::install(this);
}

TForm42::~TForm42() = default;

QWidget *TForm42::bind(QWidget *w, const QString &field)
{
    w->setObjectName(field);
    m_binder->bind(w, field);
    return w;
}

QWidget *TForm42::campo(const QString &field) const
{
    return findChild<QWidget *>(field);
}

void TForm42::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RureSettings::gravaSkin(m_ctx.NomeSkin);
    m_skin->setText(RureSettings::arquivoSkin(m_ctx.NomeSkin));
    Dataset *titular = DM().TblTitular;
    if (titular->isOpen()) {
        titular->first();
        titular->edit();
        m_binder->revert();
    }
}

void TForm42::sBitBtn1Click()
{
    const QString file = Dialogs::openFile(QStringLiteral("Skin"), ProgramFolder::skinsFolder(),
                                           QStringLiteral("Skins (*.qss)"), this);
    if (!file.isEmpty())
        m_caminhoSkin = file;
    m_skin->setText(m_caminhoSkin);
    Mudando();
}

void TForm42::Mudando()
{
    m_ctx.NomeSkin = RureSettings::nomeSkinDoArquivo(m_caminhoSkin);
    RureSettings::gravaSkin(m_ctx.NomeSkin);
}

void TForm42::SpeedButton7Click()
{
    const QString from = m_de->text().trimmed();
    const QString to = m_para->text().trimmed();
    if (from.isEmpty()) {
        Dialogs::information(QStringLiteral("Campo origem não pode ser nulo!"), this);
        return;
    }
    if (to.isEmpty()) {
        Dialogs::information(QStringLiteral("Campo destino não pode ser nulo!"), this);
        return;
    }
    if (!Dialogs::confirm(QStringLiteral("Deseja realmente trocar ? "), this, true, QStringLiteral("Confirmação")))
        return;
    const PrefixChange::Outcome out = PrefixChange::troca(from, to);
    if (!out.error.isEmpty()) {
        Dialogs::information(out.error, this);
        return;
    }
    if (DM().TblBancoImagens->isOpen())
        DM().TblBancoImagens->refresh();
    if (DM().tblBancoImagensTroca->isOpen())
        DM().tblBancoImagensTroca->refresh();
    if (out.tooLong > 0)
        Dialogs::information(QStringLiteral("%1 caminho(s) não alterado(s): ficariam com mais de %2 caracteres.")
                                 .arg(out.tooLong)
                                 .arg(PrefixChange::MaxPath),
                             this);
}

bool TForm42::grava()
{
    Dataset *titular = DM().TblTitular;
    m_binder->submit();
    if (!titular->isEditing())
        return true;
    if (!titular->isModified()) {
        titular->cancel();
        return true;
    }
    const DbError e = titular->post();
    if (e.ok())
        return true;
    if (!Dialogs::confirm(e.message + QStringLiteral("\n\nDescartar as alterações?"), this, false))
        return false;
    titular->cancel();
    return true;
}

void TForm42::Fecha()
{
    if (!grava())
        return;
    LocalizaImpressoraPDF(m_ctx);
    RureSettings::mudando(m_ctx);
    m_closing = true;
    accept();
}

void TForm42::reject()
{
    Fecha();
}

void TForm42::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    Fecha();
}
