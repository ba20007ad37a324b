#include "reports/employee_documents/record_card.h"

#include "reports/employee_documents/layout_helpers.h"

#include "core/helpers/dates.h"
#include "core/output/formats.h"
#include "platform/dataset/statement.h"
#include "platform/format/formats.h"
#include "platform/report/engine.h"

#include <functional>

namespace EmployeeDocuments {

using namespace Report;

namespace {

QString dateText(const QVariant &v) { return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString moneyText(const QVariant &v) { return v.isNull() ? QString() : Format::currency(v.toDouble()); }

struct Block {
    const char *prefix;
    QStringList captions;
    QVector<double> widths;
};

const Block blocks[] = {
    {"F", {"DE", "ATÉ", "DE", "ATÉ"}, {33, 33, 33, 33}},
    {"C", {"PERÍODO", "SINDICATO", "IMPORTÂNCIA"}, {25, 75, 32}},
    {"A", {"DATA", "LOCAL", "CAUSA", "DATA DA ALTA", "RESULTADO", "OBSERVAÇÕES"}, {22, 45, 50, 22, 45, 90}},
    {"S", {"DATA", "MOTIVO", "CARGO OU FUNÇÃO", "SALÁRIO", "HORÁRIO", "ASSINATURA DO EMPREGADO"}, {22, 55, 60, 30, 40, 67}},
};

} // namespace

QString registrationDateLine(const QDate &date)
{
    if (!date.isValid())
        return QString();
    const QString text = date.toString(QStringLiteral("dd/MM/yyyy"));
    return text.left(2) + QStringLiteral("       ") + NomeMes(date.month()) + QStringLiteral(" de ") + text.mid(6, 4);
}

Report::Layout standardCard()
{
    Builder b(QStringLiteral("TFichaRegistroP"), QStringLiteral("Ficha de registro de empregado"));
    b.paper(Paper::Legal);
    const double w = b.layout().page.bodyWidth();
    BandBuilder t = b.title(0);
    double y = 123;
    t.label(QStringLiteral("FICHA DE REGISTRO DE EMPREGADO"), {0, y, w, 7}, arial(12, true), Align::Center);
    y += 10;
    const auto row = [&]() {
        Line l{t, y, arial(9), arial(9)};
        y += 6;
        return l;
    };
    {
        Line l = row();
        const double x = l.at(0, QStringLiteral("Empresa:"), QStringLiteral("Empresa"), 100);
        l.at(x, QStringLiteral("CNPJ nº"), QStringLiteral("CNPJ"), 40);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Endereço:"), QStringLiteral("EnderecoEmpresa"), 80);
        x = l.at(x, QString(), QStringLiteral("CidadeEmpresa"), 40);
        l.at(x, QString(), QStringLiteral("EstadoEmpresa"), 8);
    }
    row().at(0, QStringLiteral("Funcionário (a):"), QStringLiteral("funcionario"), 140);
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Filiação:"), QString(), 0);
        x = l.at(x, QStringLiteral("Pai:"), QStringLiteral("pai"), 70);
        l.at(x, QStringLiteral("Mãe:"), QStringLiteral("mae"), 70);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Endereço:"), QStringLiteral("endereco"), 80);
        x = l.at(x, QStringLiteral("Nº "), QStringLiteral("numcasa"), 12);
        l.at(x, QStringLiteral("Bairro:"), QStringLiteral("bairro"), 40);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Cidade:"), QStringLiteral("cidade"), 40);
        x = l.at(x, QStringLiteral("CEP:"), QStringLiteral("cep"), 20);
        x = l.at(x, QStringLiteral("Tel.:"), QStringLiteral("telefone"), 28);
        l.at(x, QStringLiteral("Registro nº:"), QStringLiteral("numero"), 20);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("CTPS:"), QStringLiteral("CartTrabalho"), 20);
        x = l.at(x, QStringLiteral("Série:"), QStringLiteral("SerieTrabalho"), 12);
        x = l.at(x, QStringLiteral("Emissão:"), QStringLiteral("emissaocarteira"), 20, Formats::Date);
        x = l.at(x, QStringLiteral("RG:"), QStringLiteral("identidade"), 22);
        x = l.at(x, QStringLiteral("Emissão:"), QString(), 14);
        l.at(x, QStringLiteral("Órgão Exp.:"), QStringLiteral("orgaoexpcarteira"), 14);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("CPF nº:"), QStringLiteral("cic"), 28);
        x = l.at(x, QStringLiteral("Título Eleitoral:"), QStringLiteral("titeleitoral"), 28);
        x = l.at(x, QStringLiteral("Zona:"), QStringLiteral("zona"), 12);
        l.at(x, QStringLiteral("Seção:"), QStringLiteral("secao"), 12);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("PIS/PASEP:"), QStringLiteral("pis"), 28);
        x = l.at(x, QStringLiteral("DT Cadastr.:"), QStringLiteral("datacadastrapis"), 20, Formats::Date);
        x = l.at(x, QStringLiteral("Cart. Habilit.:"), QStringLiteral("habilitacao"), 22);
        x = l.at(x, QStringLiteral("Cat.:"), QStringLiteral("categoria"), 6);
        l.at(x, QStringLiteral("Validade:"), QStringLiteral("validadehabilitacao"), 20, Formats::Date);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Grupo sangüíneo:"), QStringLiteral("gruposangue"), 8);
        x = l.at(x, QStringLiteral("Dt nasc.:"), QStringLiteral("dtnascimento"), 20, Formats::Date);
        x = l.at(x, QStringLiteral("Naturalidade:"), QStringLiteral("naturalidade"), 25);
        l.at(x, QStringLiteral("Nacionalidade: "), QStringLiteral("nacionalidade"), 25);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Cert. reservista:"), QStringLiteral("reservista"), 22);
        x = l.at(x, QStringLiteral("Se estrangeiro (a), data chegada ao Brasil:"), QStringLiteral("chegada"), 20, Formats::Date);
        l.at(x, QStringLiteral("Estado civil:"), QStringLiteral("estadocivil"), 22);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Escolaridade:"), QStringLiteral("escolaridade"), 35);
        x = l.at(x, QStringLiteral("Admissão:"), QStringLiteral("admissao"), 20, Formats::Date);
        x = l.at(x, QStringLiteral("Cargo:"), QStringLiteral("cargo"), 40);
        l.at(x, QStringLiteral("C.B.O.:"), QStringLiteral("CBO"), 15);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Salário:"), QStringLiteral("salario"), 28, Formats::Money);
        x = l.at(x, QStringLiteral("Outros:"), QStringLiteral("adicional"), 45);
        l.at(x, QStringLiteral("Forma de remuneração:"), QStringLiteral("formarenumera"), 25);
    }
    {
        Line l = row();
        double x = l.at(0, QStringLiteral("Horário de trabalho:"), QStringLiteral("HD6"), 10);
        x = l.at(x, QStringLiteral("às"), QStringLiteral("HA6"), 10);
        t.label(QStringLiteral("h"), {x - 2, l.y, 4, 4}, arial(9));
        x = l.at(x + 3, QStringLiteral("Intervalo p/ almoço e descanso:"), QStringLiteral("ID6"), 10);
        x = l.at(x, QStringLiteral("às"), QStringLiteral("IA6"), 10);
        t.label(QStringLiteral("h"), {x - 2, l.y, 4, 4}, arial(9));
    }
    y += 6;
    t.field(QStringLiteral("CidadeEmpresa"), {0, y, 40, 5}, {}, arial(9));
    Element &date = t.label(QString(), {40, y, 60, 5}, arial(9));
    date.name = QStringLiteral("DataRegistro");
    t.label(QStringLiteral("Data da dispensa: _____ de ____________ de _____"), {105, y, w - 105, 5}, arial(9));
    y += 25;
    t.line({0, y, 85, 0});
    t.line({w - 85, y, 85, 0});
    t.label(QStringLiteral("Assinatura"), {0, y + 1, 85, 4}, arial(9), Align::Center);
    t.label(QStringLiteral("Assinatura"), {w - 85, y + 1, 85, 4}, arial(9), Align::Center);
    t.band().height = y + 6;
    return b.layout();
}

bool GeraVerso(const QString &numero, const QString &empresa, Back *back, QString *error)
{
    *back = Back();
    const QVariantMap key{{QStringLiteral("vmatricula"), numero}, {QStringLiteral("vEmpresa"), empresa}};
    struct Read {
        const char *sql;
        QVector<QStringList> *into;
        int capacity;
        std::function<QStringList(const Statement &)> cells;
    };
    const Read reads[] = {
        {"select RelatoDe, RelatoAte, DataDe, DataAte from ferias where (Matricula = :vmatricula) and (Empresa = :vEmpresa) "
         "order by DataDe, Registro",
         &back->ferias, BackCapacity[0],
         [](const Statement &q) {
             return QStringList{dateText(q.value(0)), dateText(q.value(1)), dateText(q.value(2)), dateText(q.value(3))};
         }},
        {"select Referencia, Sindicato, Valor from contribsindicais where (Matricula = :vmatricula) and (Empresa = :vEmpresa) "
         "order by Numero",
         &back->contribuicoes, BackCapacity[1],
         [](const Statement &q) { return QStringList{q.value(0).toString(), q.value(1).toString(), moneyText(q.value(2))}; }},
        {"select Data, Local, Causa, DataAlta, Resultado, Observacao from acidentes where (Numero = :vmatricula) and "
         "(Empresa = :vEmpresa) order by id",
         &back->acidentes, BackCapacity[2],
         [](const Statement &q) {
             return QStringList{dateText(q.value(0)), q.value(1).toString(), q.value(2).toString(), dateText(q.value(3)),
                                q.value(4).toString(), q.value(5).toString()};
         }},
        {"select Data, Motivo, Cargo, Valor, Horario from aumentossalariais where (Matricula = :vmatricula) and "
         "(Empresa = :vEmpresa) order by id",
         &back->alteracoes, BackCapacity[3],
         [](const Statement &q) {
             return QStringList{dateText(q.value(0)), q.value(1).toString(), q.value(2).toString(), moneyText(q.value(3)),
                                q.value(4).toString(), QString()};
         }},
    };
    for (const Read &r : reads) {
        Statement q{QString::fromUtf8(r.sql)};
        q.bind(key);
        if (const DbError e = q.exec(); !e.ok()) {
            *error = e.databaseText.isEmpty() ? e.message : e.databaseText;
            return false;
        }
        while (q.next())
            if (r.into->size() < r.capacity)
                r.into->append(r.cells(q));
    }
    return true;
}

Report::Layout backLayout()
{
    Builder b(QStringLiteral("Verso"), QStringLiteral("Ficha de registro - verso"));
    b.landscape();
    b.margins(15, 6.35, 6.35, 6.35);
    const double w = b.layout().page.bodyWidth();
    BandBuilder t = b.title(0);
    t.label(QStringLiteral("Nome: "), {0, 0, 12, 5}, arial(9));
    t.field(QStringLiteral("funcionario"), {12, 0, 150, 5}, {}, arial(9, true));
    t.label(QStringLiteral("Nº:"), {w - 40, 0, 8, 5}, arial(9));
    t.field(QStringLiteral("numero"), {w - 32, 0, 32, 5}, {}, arial(9, true));
    const Font caption = arial(7, true), cell = arial(7);
    const double rowHeight = 4.2;
    const auto block = [&](int which, const QString &title, double x, double y, const QVector<QPair<QString, int>> &spans) {
        const Block &bl = blocks[which];
        double total = 0;
        for (double width : bl.widths)
            total += width;
        t.label(title, {x, y, total, 4.5}, arial(8, true), Align::Center);
        double cx = x;
        // Group captions over columns (vacations), then the column captions.
        double gx = x;
        int column = 0;
        for (const auto &[text, count] : spans) {
            double span = 0;
            for (int i = 0; i < count; ++i)
                span += bl.widths[column + i];
            t.label(text, {gx, y + 4.5, span, 3.5}, caption, Align::Center);
            gx += span;
            column += count;
        }
        const double cy = y + (spans.isEmpty() ? 4.5 : 8);
        for (int c = 0; c < bl.captions.size(); ++c) {
            t.box({cx, cy, bl.widths[c], 4});
            t.label(bl.captions[c], {cx, cy + 0.3, bl.widths[c], 3.5}, caption, Align::Center);
            cx += bl.widths[c];
        }
        for (int r = 0; r < BackCapacity[which]; ++r) {
            cx = x;
            for (int c = 0; c < bl.captions.size(); ++c) {
                const double ry = cy + 4 + r * rowHeight;
                t.box({cx, ry, bl.widths[c], rowHeight});
                const bool amount = bl.captions[c] == QLatin1String("IMPORTÂNCIA") || bl.captions[c] == QLatin1String("SALÁRIO");
                const bool date = bl.captions[c].startsWith(QLatin1String("DATA")) || which == 0 || bl.captions[c] == QLatin1String("PERÍODO");
                Element &e = t.label(QString(), {cx + 0.5, ry + 0.4, bl.widths[c] - 1, 3.5}, cell,
                                     amount ? Align::Right : (date ? Align::Center : Align::Left));
                e.name = QStringLiteral("%1%2_%3").arg(QLatin1String(bl.prefix)).arg(r).arg(c);
                cx += bl.widths[c];
            }
        }
        return cy + 4 + BackCapacity[which] * rowHeight;
    };
    const double top = 7;
    const double left = block(0, QStringLiteral("FÉRIAS"), 0, top,
                              {{QStringLiteral("REFERENTE AO PERÍODO"), 2}, {QStringLiteral("GOZADAS"), 2}});
    const double right = block(1, QStringLiteral("CONTRIBUIÇÃO SINDICAL"), w - 132, top, {});
    const double accidents = block(2, QStringLiteral("ACIDENTES DO TRABALHO"), 0, std::max(left, right) + 3, {});
    const double end = block(3, QStringLiteral("ALTERAÇÕES DE CARGOS E SALÁRIOS"), 0, accidents + 3, {});
    t.band().height = end + 2;
    return b.layout();
}

void fillBack(Report::Run &run, const Back &back)
{
    const QVector<QStringList> *tables[] = {&back.ferias, &back.contribuicoes, &back.acidentes, &back.alteracoes};
    for (int which = 0; which < 4; ++which)
        for (int r = 0; r < BackCapacity[which]; ++r)
            for (int c = 0; c < blocks[which].captions.size(); ++c)
                run.setText(QStringLiteral("%1%2_%3").arg(QLatin1String(blocks[which].prefix)).arg(r).arg(c),
                            tables[which]->value(r).value(c));
}

} // namespace EmployeeDocuments
