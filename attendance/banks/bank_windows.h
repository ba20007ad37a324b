#pragma once

// The bank deposit sheet the main window opens ("Planilha para bancos").
namespace BankSheet {
void registraJanelas();
}
