/*
 * Turns the chosen notes about one employee into ten-line labels for the work card and defines the
 * sheet they print on. Montar() puts empty labels before the start position, then adds each chosen
 * kind in a fixed order, its lines cut to LineWidth characters. The contract text and the salary
 * in words pass through printedLines() first, so they are broken into lines instead of cut.
 * layout() offers the fields Linha1 to Linha10 for a label, while directLines() flattens labels
 * into plain text lines.
 */
#include "reports/work_card_labels/work_card_labels.h"

#include "platform/format/formats.h"
#include "platform/report/layout/builder.h"
#include "platform/report/pages/fonts.h"
#include "platform/report/layout/catalogue.h"

namespace {
// Carries the same name as the Builder in layout(); keep the two equal.
const Report::Catalogued workCardLabelsPrinted{"EtiquetaCarteira"};
} // namespace

namespace WorkCardLabels {

namespace {

QString labelDate(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// The company name centred on a label line.
QString centred(const QString &name)
{
    // Half the spare width, rounded down: 5 spare characters give 2 blanks in front. With fewer
    // than 2 to spare there are none.
    const int pad = name.size() >= LineWidth - 1 ? 0 : (LineWidth - int(name.size())) / 2;
    return QString(pad, QLatin1Char(' ')) + name;
}

// The labels' face and the width a line may fill on the sheet.
const Report::Font labelFont{QStringLiteral("Arial"), 7};
constexpr double lineMm = 63.5;

// Works on its own copy; whatever exceeds LineWidth characters is lost.
Label cut(Label label)
{
    for (QString &line : label)
        line.truncate(LineWidth);
    return label;
}

} // namespace

// Breaks by printed width first, then by character count, since a line that fits lineMm may still
// exceed LineWidth. The second break ignores words: LineWidth + 5 characters give a full piece and
// one of 5. cut() therefore removes nothing from these pieces. Empty lines are dropped at the end
// but kept in between.
QStringList printedLines(const QString &text)
{
    QStringList out;
    for (QString line : Report::Fonts::wrap(labelFont, text, lineMm)) {
        while (line.size() > LineWidth) {
            out << line.left(LineWidth);
            line = line.mid(LineWidth);
        }
        out << line;
    }
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Blanks around the number are accepted: " 4 " gives 4. Empty text, a non-number or a value
// outside 1 to 15, such as "16", gives 1.
int startPosition(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 15 ? n : 1;
}

QVector<Label> Montar(const Choice &choice, const Employee &e)
{
    QVector<Label> labels;
    // Start position 4 puts three empty labels in front.
    for (int i = 1; i < startPosition(choice.startPosition); ++i)
        labels.append(Label{});
    const QString company = centred(e.empresa);
    if (choice.dossier) {
        // The words in capitals run over three lines, broken between words.
        const QStringList words = printedLines(e.salarioExtenso.toUpper());
        labels.append(cut({QStringLiteral("Empregador: ") + e.empresa, QStringLiteral("CNPJ/CEI/CPF: ") + e.cnpj, QString(),
                           QStringLiteral("Endereço: ") + e.endereco, QStringLiteral("Bairro: ") + e.bairro,
                           QStringLiteral("UF/Cidade: ") + e.estado + QLatin1Char('/') + e.cidade,
                           QStringLiteral("Esp.de estab.: ") + e.especie, QString(), QStringLiteral("Cargo: ") + e.cargo,
                           QStringLiteral("C.B.O.: ") + e.cbo}));
        // value() gives an empty string past the end, so short words leave their lines empty;
        // pieces after the third are not printed.
        labels.append(cut({QStringLiteral("Admissão: ") + labelDate(e.admissao), QStringLiteral("Registro: ") + e.numero,
                           QStringLiteral("Remuneração especificada: ") + Format::currency(e.salario), words.value(0),
                           words.value(1), words.value(2), QString(), QString(48, QLatin1Char('_')),
                           QStringLiteral("  ass. do empregador ou a rogo com testemunhas"),
                           QStringLiteral(" 1ª _________________ 2ª _________________")}));
        labels.append(cut({QStringLiteral("          OPÇÃO         RETRATAÇÃO"),
                           QStringLiteral("    ") + labelDate(e.dataOpcao) + QStringLiteral("  ") + labelDate(e.dataRetratacao),
                           QString(), QStringLiteral("Banco depositário: ") + e.banco, QStringLiteral("Agência: ") + e.agencia,
                           QStringLiteral("Praça: ") + e.praca, QStringLiteral("Empresa: ") + e.empresa, QString(),
                           QString(50, QLatin1Char('_')), QStringLiteral("      Carimbo e assinatura do empregador")}));
    }
    if (choice.contract) {
        // A line break prints as a blank and counts as one character, so that no label line holds
        // a control character (a break sent to a dot-matrix printer shifts every later label).
        QString text = choice.contractText;
        // Replaced as a pair first, because the loop below would make two blanks of it.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        for (QChar &c : text)
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
                c = QLatin1Char(' ');
        Label label;
        int line = 0;
        for (const QString &piece : printedLines(text).mid(0, ContractLines))
            label[line++] = piece;
        line += 1; // an empty line after the text
        label[line++] = QString(45, QLatin1Char('_'));
        label[line] = company;
        labels.append(cut(label));
    }
    if (choice.salaryChange) {
        // Without a raise the label is still made, from a default Raise; the vacation label below
        // does the same.
        const Raise r = e.raise.value_or(Raise{});
        labels.append(cut({QStringLiteral("Aumentado em ") + labelDate(r.data) + QStringLiteral(" para ") + Format::currency(r.valor),
                           QStringLiteral("Na função de ") + r.cargo,
                           QStringLiteral("C.B.O. ") + r.cbo + QStringLiteral(" por motivo de ") + r.motivo, QStringLiteral(" "),
                           QString(50, QLatin1Char('_')), QStringLiteral("         Assinatura do empregador"),
                           QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}));
    }
    if (choice.vacation) {
        const Vacation v = e.vacation.value_or(Vacation{});
        labels.append(cut({QStringLiteral("Gozou férias relativas ao período de ") + v.referencia,
                           QStringLiteral("de ") + labelDate(v.dataDe) + QStringLiteral(" a ") + labelDate(v.dataAte),
                           QStringLiteral(" "), QString(47, QLatin1Char('_')), QStringLiteral("          Assinatura do empregador"),
                           QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}));
    }
    return labels;
}

// Empty labels are written out too, each with its dashed line and blank line, so a later start
// position also moves the direct output down.
QStringList directLines(const QVector<Label> &labels)
{
    QStringList lines;
    for (const Label &label : labels) {
        for (const QString &line : label)
            lines << line;
        lines << QString(40, QLatin1Char('-')) << QString();
    }
    return lines;
}

Report::Layout layout()
{
    using namespace Report;
    Builder b(QStringLiteral("EtiquetaCarteira"), QStringLiteral("Etiquetas para carteira de trabalho"));
    b.margins(10.1, 4, 2.6, 4);
    // The left edges lie one label width apart: 10.1 + 65.766 = 75.866, and 75.866 + 65.766 =
    // 141.632.
    b.labels({10.1, 75.866, 141.632}, 65.766);
    BandBuilder d = b.detail(45.508);
    // Every line is one of these texts behind a short caption (or a line of the contract note typed
    // in the window, broken to the label's width), cut to LineWidth characters by Montar.
    const QString lineSource = QStringLiteral("cut:%1:either:registro.SalarioExtenso|registro.Empresa|empresas.EnderecoEmpresa|"
                                              "empresas.Especie|registro.cargo|registro.BancoDepositoFGTS|registro.PracaFGTS|"
                                              "aumentossalariais.Cargo|aumentossalariais.Motivo|ferias.Referencia")
                                   .arg(LineWidth);
    // The tenth line starts at 1 + 9 * 4.3 = 39.7 and ends at 43.7, within the detail height of
    // 45.508.
    for (int i = 0; i < 10; ++i) {
        const QString line = QStringLiteral("Linha%1").arg(i + 1);
        // A line of capitals wider than the label prints in a smaller letter.
        d.field(line, {0, 1 + i * 4.3, lineMm, 4}, {}, labelFont).fit = true;
        b.derive(line, {lineSource});
    }
    return b.layout();
}

} // namespace WorkCardLabels
