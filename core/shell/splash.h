#pragma once

#include <QSplashScreen>

// `TForm14` "Abertura": the window shown while the program starts.
class TForm14 : public QSplashScreen {
    Q_OBJECT
public:
    TForm14();
};

// `AcertaPadraoData` (`TForm1.AcertaPadraoData`, `TForm14.AcertaPadraoData`): the program's date,
// time and number conventions ("dd/mm/yyyy", "hh:mm", '.' decimal and ',' thousands separators).
void AcertaPadraoData();
