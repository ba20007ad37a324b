/*
 * Holds the one table from which the main window builds its menus, side-panel buttons, pop-up menu
 * and shortcut keys. Three small helpers each fill the part of a Command that belongs to one place
 * on screen, build() lists the entries, and all() keeps the finished list for the life of the
 * process. The main window walks the list to create its controls and keeps pointers to the
 * entries; the lookups return such pointers too. An entry says what to run by opener name and what
 * to do beforehand by its pre-action, and the running itself happens in TForm1::executa.
 */
#include "core/shell/command_table.h"

#include "core/commands/command_registry.h"

#include <Qt>

namespace CommandTable {
namespace {

using namespace PreActions;

// Makes an entry for the menu bar; button, key and popup keep their empty defaults, so the loops
// that build the panel and the pop-up pass over it. The last step of the path is the item and the
// steps before it are submenus: a path of one step, such as "Encerrar", lands on the bar itself.
Command menu(QStringList path, const QString &opener, PreAction pre = nada())
{
    Command c;
    c.menu = std::move(path);
    c.opener = opener;
    c.pre = std::move(pre);
    return c;
}

// Makes an entry for the side panel, for a key, or for both. With key 0 it answers to the mouse
// alone, as "Exclui" does; with an empty caption it gets no button and answers to the key alone,
// as the F2 entry does.
Command button(const QString &caption, int key, const QString &opener, PreAction pre = nada())
{
    Command c;
    c.button = caption;
    // A key set here acts in the main window when it also stands in shellKeys() of
    // main_window.cpp, because the event filter lets just those keys through to forKey.
    c.key = key;
    c.opener = opener;
    c.pre = std::move(pre);
    return c;
}

// Makes an entry for the pop-up menu. It takes no pre-action of its own: one that needs the
// employee row posted first would need another parameter here.
Command popup(QStringList path, const QString &opener)
{
    Command c;
    c.popup = std::move(path);
    c.opener = opener;
    c.pre = nada();
    return c;
}

// Lists the entries in the order in which they appear on screen, since the main window adds menu
// items and buttons while walking the list. The same window may stand in several entries, as
// "TForm8" does in the menu bar and in the pop-up; each entry carries its own pre-action, so a
// change to one does not reach the other.
QList<Command> build()
{
    // These headings are shared because submenus are found again by the text of their path. Two
    // entries that start with the same heading land in one menu, while a different spelling in one
    // of them would open a second menu beside it.
    const QString cad = QStringLiteral("Cadastramentos");
    const QString mov = QStringLiteral("Movimentação");
    // TForm1::montaMenus looks this menu up by its text to hook the posting of the employee row to
    // its opening; a new wording must be made there too, or the hook is silently left out.
    const QString rel = QStringLiteral("Relatórios");
    // Together with "Seleção de empresa" this text is looked up in TForm1::montaMenus, and the
    // start-up sequence uses the action found without a null check.
    const QString uti = QStringLiteral("Utilitários");
    // The start-up sequence enables or disables this whole menu through a pointer found by this
    // text, so the lookup in TForm1::montaMenus has to change along with it.
    const QString cfg = QStringLiteral("Configurações");
    const QString tab = QStringLiteral("Tabelas");
    const QString emp = QStringLiteral("Empregados por empresa");
    // An entry with modoListagem(n) shares its window "TForm31" with the other listings, and the
    // number is what tells them apart. A path with "Cursos" in the middle, used twice under
    // "Cadastramentos", gives one submenu with two items.
    QList<Command> list{
        // Cadastramentos
        menu({cad, "Bancos"}, "TForm8"),
        menu({cad, "Cursos", "Cadastramento de Cursos"}, "TForm26"),
        menu({cad, "Cursos", "Cursos por função"}, "TForm10"),
        menu({cad, "Empresa", "Titular"}, "TForm18"),
        menu({cad, "Empresa", "Filial"}, "TForm24"),
        menu({cad, "Empresas Transporte"}, "TForm4"),
        menu({cad, "Fornecedores"}, "TForm82"),
        menu({cad, "Funções / Cargos", "Cadastramento de Função/Cargo"}, "TForm2"),
        menu({cad, "Funções / Cargos", "Histórico de aumentos"}, "TForm96"),
        menu({cad, "Itens (empréstimo)"}, "TForm83"),
        menu({cad, "Unidades / Setores da empresa"}, "TCadastraUnidades"),
        menu({cad, tab, "Benefícios", "Contratos / benefício"}, "TForm87"),
        menu({cad, tab, "Benefícios", "Tipo de benefício"}, "TForm88"),
        menu({cad, tab, "Clínicas"}, "TForm79"),
        menu({cad, tab, "Destinatários e Remetentes"}, "TForm5"),
        menu({cad, tab, "Documentos"}, "TForm21"),
        menu({cad, tab, "Exames "}, "TForm76"),
        menu({cad, tab, "Feriados"}, "TForm55"),
        menu({cad, tab, "Horários de trabalho"}, "TForm75"),
        menu({cad, tab, "Moedas"}, "TForm37"),
        menu({cad, tab, "Plano de contas"}, "TForm97"),
        menu({cad, tab, "Rubricas para termos de rescisão"}, "TForm99"),
        menu({cad, tab, "Tabela INSS"}, "TForm71"),
        menu({cad, tab, "Tabela IRRF"}, "TForm72"),
        menu({cad, tab, "Tipos de contribuição a sindicato"}, "TForm94"),
        // Movimentação
        menu({mov, "Movimentação de pessoal"}, "TForm20"),
        menu({mov, "Autorização de saída"}, "TForm91"),
        // Relatórios (opening the menu itself posts the row and sets the number: see TForm1)
        // `TForm1.Relaodeadiantamentosnoperodo1Click`
        menu({rel, "Adiantamentos no período"}, "TForm67"),
        // `TForm1.Relaodeadmitidosedemitidosnoperodo1Click`
        menu({rel, "Admitidos, demitidos e afastados no período"}, "TForm44"),
        // `TForm1.RelaodeASOAtestadodeSadeOcupacional1Click`
        menu({rel, "ASO - Atestado de Saúde Ocupacional"}, "TForm48",
             [](ShellEnv &env) {
                 // The exam due-date generator of the employee record makes the rows listed.
                 Commands::open(QStringLiteral("geraaso"), env.parent);
                 // True lets TForm1::executa go on and open the report; false would stop the
                 // command here.
                 return true;
             }),
        menu({rel, "Benefícios concedidos aos empregados"}, "TForm86"),
        menu({rel, "Contribuições Sindicais"}, "TForm84"),
        // `TForm1.Relaodecursosrealizadosependentes1Click`
        menu({rel, "Cursos realizados e pendentes"}, "TForm56"),
        // `TForm1.Relaodeempregadosporempresa1Click`
        menu({rel, emp, "Empregados por empresa"}, "TForm31", modoListagem(0)),
        // `TForm1.Empregadosporempresafrias1Click`
        menu({rel, emp, "Empregados por empresa (férias)"}, "TForm31", modoListagem(1)),
        // `TForm1.Relaodeempregadosltimasfrias1Click`
        menu({rel, emp, "Empregados - últimas férias"}, "TForm31", modoListagem(1)),
        // `TForm1.Relaosimples1Click`
        menu({rel, emp, "Relação simples"}, "TForm31", modoListagem(2)),
        // `TForm1.Relaopelotempodeservio1Click`
        menu({rel, emp, "Relação pelo tempo de serviço"}, "TForm31", modoListagem(3)),
        // `TForm1.Etiquetaparaocartodeponto1Click`
        menu({rel, "Etiqueta para o cartão de ponto"}, "TForm46"),
        // `TForm1.Relaodefrias1Click`
        menu({rel, "Férias"}, "TForm39"),
        // `TForm1.Relaodefrequnciadeempregados1Click`
        menu({rel, "Frequência de empregados"}, "TForm52"),
        menu({rel, "Funções/Cargos"}, "TForm95", funcoesCargos()),
        menu({rel, "Licenças"}, "TForm58"),
        // `TForm1.Relatriomontadopelousurio1Click`
        menu({rel, "Montado pelo usuário"}, "TForm40"),
        // `TForm1.Planilhaparabancos1Click`
        menu({rel, "Planilha para bancos"}, "TForm90"),
        // `TForm1.lanilhaIntervalodeDescanso1Click`
        menu({rel, "Planilha Intervalo de Descanso"}, "TForm93"),
        // `TForm1.Recibodeadiantamentoparaempregados1Click`
        menu({rel, "Recibo de adiantamento para empregados"}, "TForm100"),
        // `TForm1.Planilhaderegistrodefrequencia1Click`
        menu({rel, "Registro de frequencia"}, "TForm60"),
        menu({rel, "Registro de Refeições no período"}, "TForm64"),
        // `TForm1.RelaoHorriodetrabalho1Click`
        menu({rel, "Relação: Horário de trabalho"}, "TForm101"),
        // `TForm1.RelatriodeContabilidade1Click`
        menu({rel, "Relatório de Contabilidade"}, "TForm70"),
        // `TForm1.Relaopensoalimentcia1Click`
        menu({rel, "Relação  pensão alimentícia"}, "TForm98"),
        // `TForm1.Ocorrncias1Click`
        menu({rel, "Ocorrências"}, "TForm80"),
        // `TForm1.Relaodevaletransportemensal1Click`
        menu({rel, "Vale transporte mensal"}, "TForm47"),
        // `TForm1.RelaoporvencimentoaniversariantesASOecontratos1Click`
        menu({rel, "Vencimentos: aniversariantes, ASO e contratos"}, "TForm41"),
        // Utilitários
        // `TForm1.Geraadiantamentosgeral1Click`
        menu({uti, "Geradores", "Gera adiantamentos - geral"}, "TForm66"),
        menu({uti, "Geradores", "Gera contribuições sindicais"}, "TForm89"),
        // `TForm1.Geradireitoafrias1Click`
        menu({uti, "Geradores", "Gera direito a férias"}, "GeraPeriodosFerias"),
        // `TForm1.GeravencimentosdeASO1Click`
        menu({uti, "Geradores", "Gera vencimentos de ASO"}, "geraaso"),
        // `TForm1.Mudasalriosdeacordocomtabeladefuno1Click`
        menu({uti, "Muda salários de acordo com tabela de função"}, "MudaSalarios"),
        menu({uti, "Solicitação de abertura de vaga"}, "TForm81"),
        menu({uti, "Busca empregado com curso"}, "TForm36"),
        // `TForm1.Importaregistrosdeponto1Click`
        menu({uti, "Importa registros de ponto"}, "TForm102"),
        // `TForm1.Mudaempresa1Click`
        menu({uti, "Seleção de empresa"}, SelecaoEmpresa),
        // Configurações
        // `TForm1.Senhaseusurios1Click`
        menu({cfg, "Senhas e usuários"}, "TForm33"),
        // `TForm1.Sincronizacampocontrato1Click`
        menu({cfg, "Configura contrato"}, "TForm27"),
        // `TForm1.Mudaskin1Click`
        menu({cfg, "Configurações Gerais"}, "TForm42", posta()),
        // The rest of the menu bar
        // `TForm1.Alternarbases1Click`
        menu({"Alternar bases"}, AlternarBases),
        // `TForm1.Sobre2Click`
        menu({"Sobre", "Sobre"}, "TAboutBox"),
        // `TForm1.Sair2Click`
        menu({"Encerrar"}, Encerrar),
        // Side-panel tool buttons and keys, in their order
        // `TForm1.sButton2Click`
        button("Novo (Ins)", Qt::Key_Insert, "NovoEmpregado"),
        button(QString(), Qt::Key_F2, Salva),
        button("Busca (F3)", Qt::Key_F3, "TForm35", posta()),
        button("Altera Matrícula  (F4)", Qt::Key_F4, "TForm9", matriculaEmpresaSemPostar()),
        // `TForm1.sButton8Click`
        button("Exclui", 0, "ExcluiEmpregado"),
        // `TForm1.sButton9Click`
        button("Contratos (F5)", Qt::Key_F5, "TForm230", postaNomeMatriculaEmpresa()),
        // `TForm1.sButton10Click`
        button("Relatórios do empregado (F7)", Qt::Key_F7, "TForm3", postaMatriculaEmpresa()),
        // `TForm1.sButton11Click`
        button("Encerrar", 0, Encerrar),
        // `TForm1.sButton50Click`
        button("Frequência (F6)", Qt::Key_F6, "TForm50", frequencia()),
        // `TForm1.sButton3Click`
        button("Relatórios do sistema  (F8)", Qt::Key_F8, "TForm51", postaMatricula()),
        // `TForm1.sButton4Click`
        button("Filtros", 0, "Filtros"),
        button("Refeições", 0, "TForm62", posta()),
        // `TForm1.sButton53Click`
        button("Montar planilha de Contabilidade", 0, "TForm68", contabilidade()),
        button("Protocolo de Entrega de Documentos", 0, "TForm78", posta()),
        button("Benefícios", 0, "TForm85", posta()),
        // `TForm1.sButton58Click`
        button("Modo de Edição", 0, "ModoEdicao"),
        // Pop-up menu of the main window
        popup({"Bancos"}, "TForm8"),
        popup({"Cursos"}, "TForm26"),
        popup({"Cursos por função"}, "TForm10"),
        popup({"Destinatários e Remetentes"}, "TForm5"),
        popup({"Empresa", "Titular"}, "TForm18"),
        popup({"Empresa", "Filiais"}, "TForm24"),
        popup({"Empresas Transporte"}, "TForm4"),
        popup({"Funções / Cargos"}, "TForm2"),
        popup({"Moedas"}, "TForm37"),
        popup({"Unidades / Setores da empresa"}, "TCadastraUnidades"),
        popup({"Documentos"}, "TForm21"),
    };
    return list;
}

} // namespace

// Callers may keep the address of an entry: the list is const and lives until the process ends, so
// pointers held by the menu actions and buttons stay valid. Returning a copy or rebuilding the
// list would leave them dangling.
const QList<Command> &all()
{
    // Built at the first call, so that the name constants from the header, such as Encerrar, exist
    // by the time the entries copy them.
    static const QList<Command> list = build();
    return list;
}

// Searches in table order and returns the first match. Each key is given to one entry, so
// Qt::Key_F3 leads to "TForm35", while Qt::Key_F9 gives nullptr. Pass a real key code, since 0 is
// the mark of an entry without a key.
const Command *forKey(int key)
{
    for (const Command &c : all())
        if (c.key == key)
            return &c;
    return nullptr;
}

// The whole path must match, step by step, with the same accents, capitals and spaces.
// {"Relatórios", "Férias"} finds "TForm39"; {"Férias"} alone finds nothing, and pop-up paths are
// not searched.
const Command *forMenu(const QStringList &path)
{
    for (const Command &c : all())
        if (c.menu == path)
            return &c;
    return nullptr;
}

const Command *forButton(const QString &caption)
{
    // Entries without a button have an empty caption, so an empty argument would match the first
    // of them; the test makes it find nothing instead.
    for (const Command &c : all())
        if (!caption.isEmpty() && c.button == caption)
            return &c;
    return nullptr;
}

} // namespace CommandTable
