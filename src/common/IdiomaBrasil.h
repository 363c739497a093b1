#pragma once

class QCoreApplication;

// The program speaks Brazilian Portuguese whatever the machine's locale: dates
// "16/12/2026", numbers "1.234,56", Portuguese ordering of texts, and Qt's own dialogs
// and buttons ("Cancelar", the file dialog's "Pasta" and dates) in Portuguese.
//
//     PreparaIdiomaBrasil();          // before the application object exists
//     QApplication app(argc, argv);
//     InstalaIdiomaBrasil(app);

// Qt reads the machine's locale once, from the environment, while the application
// object is created (the file dialog formats its dates and sizes with it): for that
// moment the environment names the Brazilian locale.
void PreparaIdiomaBrasil();

// Right after the application object: the environment and the C library go back to the
// machine's own settings (numbers in the C library keep the point), the default locale
// becomes Brazilian Portuguese and Qt's translation qtbase_pt_BR is installed. False
// when that translation is not installed (Qt's texts then stay in English).
bool InstalaIdiomaBrasil(QCoreApplication &app);
