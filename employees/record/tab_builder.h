#pragma once

#include "platform/widgets/choices/choice_combo.h"

#include <QString>
#include <QStringList>

#include <functional>

class CheckSN;
class DateEdit;
class EmployeeRecord;
class MaskedEdit;
class MoneyEdit;
class PhotoBox;
class QBoxLayout;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class SuggestionCombo;
class TimeEdit;

// Lays out the bound fields of one tab: rows of caption and control pairs, each control bound to
// its column of the current employee and named after it (so windows and tests find it by name).
class TabBuilder {
public:
    TabBuilder(QWidget *page, EmployeeRecord &record, int pairsPerRow = 3);

    QLineEdit *text(const QString &caption, const QString &field, int maxLength, int span = 1);
    QLineEdit *integer(const QString &caption, const QString &field, int span = 1);
    QLineEdit *shown(const QString &caption, const QString &field, int span = 1); // read-only
    DateEdit *date(const QString &caption, const QString &field);
    TimeEdit *time(const QString &caption, const QString &field);
    MoneyEdit *money(const QString &caption, const QString &field, int decimals = 2);
    MaskedEdit *masked(const QString &caption, const QString &field, const QString &qtMask);
    ChoiceCombo *choice(const QString &caption, const QString &field, const QList<ChoiceCombo::Item> &items);
    ChoiceCombo *choice(const QString &caption, const QString &field, const QStringList &items);
    // A list of the key column of a reference table (read when the list is entered).
    ChoiceCombo *lookup(const QString &caption, const QString &field, const QString &sql);
    // Refills a list from its provider each time it is entered, so a name added meanwhile shows.
    static void refillWhenEntered(ChoiceCombo *combo);
    SuggestionCombo *suggest(const QString &caption, const QString &field, const QString &table,
                             const QString &column, int maxLength, const QStringList &initial = {}, int span = 1);
    // The heading of the record's first tabs, whose record the page is. Each tab places the parts
    // in its own order, which keeps its layout and tab order; each part is made here alone.
    QLineEdit *number();    // "Registro", read-only
    QLineEdit *name();      // "Nome", typed on any of these tabs
    QLineEdit *admission(); // "Admissão", read-only
    QLineEdit *leaving();   // "Desligamento", read-only
    // The photo across the page, below the fields; "Ins" and "Limpa" beside it where asked.
    PhotoBox *photo(bool withButtons = false);
    // Number, name, admission and leaving date, then the photo: the heading as most show it.
    void heading();

    // The heading of the tabs whose page is about the employee's sub-records, so the clerk sees
    // whose rows they are: a header of its own above the lists, four pairs a row, with the
    // number, name, admission and leaving date read-only, then the fields `more` adds, and the
    // photo in a heading frame at its right. `flush` drops the header's own margins.
    struct ListHeading {
        bool withPhoto = false;
        bool flush = false;
    };
    static void listHeading(QBoxLayout *tabLayout, EmployeeRecord &record, ListHeading how,
                            const std::function<void(TabBuilder &)> &more = {});
    CheckSN *check(const QString &caption, const QString &field, int span = 1);
    QPlainTextEdit *memo(const QString &caption, const QString &field, int span = 2);
    // Puts `button` right beside `field`, already placed, in the field's own cell.
    void withButton(QWidget *field, QWidget *button);
    // Places any widget with a caption (unbound).
    void place(const QString &caption, QWidget *w, int span = 1);
    void section(const QString &title);
    // A widget across the whole width, on a row of its own.
    void wide(QWidget *w);
    void newRow();
    void finish();

    QGridLayout *grid() const { return m_grid; }

private:
    void put(const QString &caption, QWidget *w, int span);
    void employee();
    QWidget *m_page;
    EmployeeRecord &m_record;
    QGridLayout *m_grid;
    int m_pairs;
    int m_row = 0;
    int m_col = 0;
};
