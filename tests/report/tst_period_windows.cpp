#include "attendance/advances/advance_receipts.h"
#include "core/listing/listing_window.h"
#include "employees/registers/register_window.h"
#include "events/benefits/benefit_listing.h"
#include "events/items/item_register.h"
#include "events/meals/meal_listing.h"
#include "platform/report/output/preview.h"
#include "platform/widgets/editors/date_edit.h"
#include "reports/sheets/rest_interval_sheet.h"
#include "reports/vouchers/receipt_window.h"
#include "reports/vouchers/voucher_window.h"
#include "tests/data/data_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

// Every report window that takes a period refuses to print without both of its dates: one
// message, the focus on the empty date, and no page.
class TstPeriodWindows : public QObject {
    Q_OBJECT
private slots:
    void refusesAnIncompletePeriod_data();
    void refusesAnIncompletePeriod();
};

namespace {

struct Window {
    std::unique_ptr<QDialog> dialog;
    DateEdit *from = nullptr;
    DateEdit *to = nullptr;
    QString button;
    QString buttonName; // when the caption is not the only one
};

using Opener = std::function<Window()>;

template <class W>
Window open(DateEdit *W::*from, DateEdit *W::*to, const QString &button)
{
    auto *w = new W;
    return {std::unique_ptr<QDialog>(w), w->*from, w->*to, button, {}};
}

// A listing's period, by the names of its dates.
Window listing(ListingConfig config, const QString &from, const QString &to)
{
    auto *w = new ListingWindow(std::move(config));
    return {std::unique_ptr<QDialog>(w), w->findChild<DateEdit *>(from), w->findChild<DateEdit *>(to), QStringLiteral("Imprimir"), {}};
}

QPushButton *visibleButton(QWidget &w, const QString &caption)
{
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == caption && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Opener)

void TstPeriodWindows::refusesAnIncompletePeriod_data()
{
    QTest::addColumn<Opener>("opener");
    QTest::addColumn<bool>("onlyTheEndEmpty");
    const Opener vouchers = [] { return open(&TForm47::DateEdit1, &TForm47::DateEdit2, QStringLiteral("Imprimir")); };
    const Opener receipt = [] { return open(&TForm73::DateEdit1, &TForm73::DateEdit2, QStringLiteral("Imprimir")); };
    const Opener advances = [] { return open(&TForm100::DateEdit1, &TForm100::DateEdit2, QStringLiteral("Imprimir")); };
    const Opener restSheet = [] { return open(&TForm93::DataInicio, &TForm93::DataFim, QStringLiteral("Imprime selecionados")); };
    const Opener meals = [] { return listing(Meals::mealListing(), QStringLiteral("RefeicaoDe"), QStringLiteral("RefeicaoAte")); };
    // The benefits' start period counts once its "Todos" is unticked.
    const Opener benefits = [] {
        Window w = listing(Benefits::benefitListing(), QStringLiteral("InicioDe"), QStringLiteral("InicioAte"));
        w.dialog->findChild<QCheckBox *>(QStringLiteral("InicioTodos"))->setChecked(false);
        return w;
    };
    // The stock report's purchases of a period, from the items' register.
    const Opener stock = [] {
        auto *w = new RegisterWindow(Items::itemRegister());
        w->findChild<QWidget *>(QStringLiteral("Impressao"))->show();
        w->findChild<QCheckBox *>(QStringLiteral("IncluirAquisicoes"))->setChecked(true);
        w->findChild<QCheckBox *>(QStringLiteral("AquisicoesTodo"))->setChecked(false);
        return Window{std::unique_ptr<QDialog>(w), w->findChild<DateEdit *>(QStringLiteral("AquisicoesDe")),
                      w->findChild<DateEdit *>(QStringLiteral("AquisicoesAte")), QString(), QStringLiteral("ImpressaoImprimir")};
    };
    QTest::newRow("vale transporte, sem datas") << vouchers << false;
    QTest::newRow("vale transporte, sem o fim") << vouchers << true;
    QTest::newRow("recibo de vale transporte") << receipt << false;
    QTest::newRow("recibos de adiantamento, sem o fim") << advances << true;
    QTest::newRow("planilha intervalo de descanso") << restSheet << false;
    QTest::newRow("controle de refeições, sem o fim") << meals << true;
    QTest::newRow("benefícios, início sem datas") << benefits << false;
    QTest::newRow("estoque com aquisições, sem o fim") << stock << true;
}

void TstPeriodWindows::refusesAnIncompletePeriod()
{
    QFETCH(Opener, opener);
    QFETCH(bool, onlyTheEndEmpty);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario) VALUES "
                  "('00000001', 'Filial 01 Serviços Ltda', 'ANA SOUZA'), "
                  "('00000002', 'Filial 01 Serviços Ltda', 'BRUNO LIMA')"));
    f.open();
    int pages = 0;
    Report::Preview::setHandler([&](const Report::Document &doc, Report::Preview::Mode) { pages += int(doc.pages.size()); });
    {
        Window w = opener();
        w.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.dialog.get()));
        w.from->setDate(onlyTheEndEmpty ? QDate(2024, 4, 1) : QDate());
        w.to->setDate(QDate());
        QVERIFY(w.to->isBlank());
        QPushButton *print = w.buttonName.isEmpty() ? visibleButton(*w.dialog, w.button)
                                                    : w.dialog->findChild<QPushButton *>(w.buttonName);
        QVERIFY(print);
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(pages, 0);
        QCOMPARE(f.script.texts(), QStringList{QStringLiteral("Informe o período!")});
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(onlyTheEndEmpty ? w.to : w.from));
    }
    Report::Preview::setHandler({});
}

QTEST_MAIN(TstPeriodWindows)
#include "tst_period_windows.moc"
