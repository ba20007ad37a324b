#pragma once

#include "core/listing/listing_config.h"
#include "core/output/report_output.h"

#include <QDialog>

class QRadioButton;

// `TForm95` "Relação de funções/cargos": the job functions, simple or with their collective
// raises, each a listing description printed with the head office's header.
class TForm95 : public QDialog {
    Q_OBJECT
public:
    explicit TForm95(QWidget *parent = nullptr);

    QRadioButton *simples = nullptr;
    QRadioButton *comDissidios = nullptr;

    static ListingConfig relacaoSimples();
    static ListingConfig relacaoDissidios();
    // The chosen listing laid out; false (reason shown) when its rows cannot be read.
    bool prepare(Report::Document &doc);
    bool imprime(OutputKind kind);
};

namespace Raises {
void registraTForm95();
} // namespace Raises
