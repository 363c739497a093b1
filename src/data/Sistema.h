#pragma once
#include <QString>
#include <functional>

// Values every part of the program reads for the whole life of the process.
class Sistema
{
public:
    static QString NomeSistema();     // "Quorvix_Vederore": window title prefix
    static QString VersaoSistema();   // "Versão 19.0314-1730/21"
    static QString CodigoSistema();   // "55": product code of the connection file
    // Characters 8-9, 11-14 and 16-19 of the version text joined and read as a number.
    static qint64 NumeroVersao();
    static qint64 NumeroVersaoDe(const QString &versao);
    // "##.####-####" applied to a version number (19.0314-1730).
    static QString FormataNumeroVersao(qint64 numero);
    // Characters 8 to 19 of the version text, the executable's shown version.
    static QString VersaoExibida();

    // Program folder, ending with the separator. Defaults to the executable's folder;
    // tests point it at a temporary folder.
    static QString PastaSistema();
    static void DefinePastaSistema(const QString &pasta);

    static bool FalhaAbertura;
    static bool ModoTeste;

    // The main window folds its button bar whenever a screen or a question opens;
    // the lower layers call it through this hook (empty outside the program).
    static std::function<void()> RecolheMenu;
    static void ChamaRecolheMenu();
};
