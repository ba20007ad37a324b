#pragma once

// Qt's own texts (the context menu of every edit, the file, print and preview dialogs, the
// standard buttons) in Brazilian Portuguese, whatever language the system runs in.
namespace QtTranslations {

// Loads Qt's Brazilian Portuguese translations into the application (once). False when they are
// not installed (Debian package qt6-translations-l10n); Qt then keeps its English texts.
bool install();

} // namespace QtTranslations
