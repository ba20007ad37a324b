#pragma once

#include "platform/scanner/scanner.h"

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

// Where a scan is to be written: `folder` + the separator + `stem` + ".jpg" ("Doc_00000012",
// "Lanc_" + number + registro). A file of that name is never overwritten: the next free
// `stem` + "_2.jpg", "_3.jpg", ... is taken instead, since the earlier file may still be named by
// a row. `maxPathLength` (0: none) is what the column that records the path can hold: a longer
// path is refused before anything is written.
struct ScanTarget {
    QString folder;
    QString stem;
    int maxPathLength = 0;
};

// Why `path` cannot be recorded in a column of `maxLength` characters (0: any length) of Latin-1
// text; empty when it can. A path is refused, never cut.
QString pathRefusal(const QString &path, int maxLength);

// `TForm124` "Obter digitalização de documento": lists the scanners, scans one page behind the
// wait window, shows it, and "Salvar imagem e registrar na tabela" writes it as a JPEG under the
// target's name and closes. The opener records the path it hands back, only once the file is
// written.
//
// Usage: `const QString path = TForm124::digitaliza({folder, stem, 140}, this);` then record
// `path` when it is not empty (empty: closed without saving, or the save failed and was told).
class TForm124 : public QDialog {
    Q_OBJECT
public:
    explicit TForm124(const ScanTarget &target, QWidget *parent = nullptr);

    // Opens the window modally; the path written, or empty when nothing was saved.
    static QString digitaliza(const ScanTarget &target, QWidget *parent = nullptr);

    // Fills the list of scanners; false (told to the user) when there is none.
    bool listaScanners();
    // "Obter Imagem": one page from the chosen scanner (listing them first when none is listed).
    void obterImagem();
    // "Salvar imagem e registrar na tabela". False when nothing was written (told why).
    bool salvar();

    QImage image() const { return m_image; }
    QString savedPath() const { return m_saved; }
    QComboBox *scanners() const { return m_devices; }

    // The free name for the target: the plain name, or the first free "_N" after it. Empty with
    // `error` set when the folder is missing or the path too long for the column.
    static QString freePath(const ScanTarget &target, QString *error);
    // Writes `image` as a JPEG to the new file `path` (never over an existing one).
    static bool writeJpeg(const QImage &image, const QString &path, QString *error);

private:
    ScanTarget m_target;
    QImage m_image;
    QString m_saved;
    QComboBox *m_devices = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_picture = nullptr;
    QPushButton *m_obter = nullptr;
    QPushButton *m_salvar = nullptr;
};
