/*
 * Holds the program's fixed name, version and code, turns the version text into a number and back,
 * caches the program folder, and forwards the menu-folding hook when one is set.
 */
#include "Sistema.h"
#include <QCoreApplication>
#include <QDir>

namespace {
QString pastaSistema;
}

bool Sistema::FalhaAbertura = false;
bool Sistema::ModoTeste = false;
std::function<void()> Sistema::RecolheMenu;

QString Sistema::NomeSistema() { return QStringLiteral("Quorvix_Vederore"); }
QString Sistema::VersaoSistema() { return QStringLiteral("Versão 19.0314-1730/21"); }
QString Sistema::CodigoSistema() { return QStringLiteral("55"); }

// Reads the zero-based slices 7–8, 10–13 and 15–18. For example, "Versão 19.0314-1730/21" gives
// "1903141730"; text too short or not numeric gives 0.
qint64 Sistema::NumeroVersaoDe(const QString &v)
{
    // 1-based positions 8-9, 11-14, 16-19
    const QString digitos = v.mid(7, 2) + v.mid(10, 4) + v.mid(15, 4);
    bool ok = false;
    const qint64 n = digitos.toLongLong(&ok);
    return ok ? n : 0;
}

qint64 Sistema::NumeroVersao() { return NumeroVersaoDe(VersaoSistema()); }

QString Sistema::FormataNumeroVersao(qint64 numero)
{
    // Padding to ten digits keeps leading zeros. For example, 1903141730 gives "19.0314-1730".
    const QString s = QString::number(numero).rightJustified(10, QLatin1Char('0'));
    return s.left(2) + QLatin1Char('.') + s.mid(2, 4) + QLatin1Char('-') + s.mid(6, 4);
}

QString Sistema::VersaoExibida() { return VersaoSistema().mid(7, 12); }

QString Sistema::PastaSistema()
{
    // Worked out on first use and cached; DefinePastaSistema replaces the cached folder.
    if (pastaSistema.isEmpty()) {
        QString p = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                 : QDir::currentPath();
        if (!p.endsWith(QLatin1Char('/')))
            p += QLatin1Char('/');
        pastaSistema = p;
    }
    return pastaSistema;
}

void Sistema::DefinePastaSistema(const QString &pasta)
{
    pastaSistema = pasta;
    // An empty folder stays empty, so the next PastaSistema call falls back to the default.
    if (!pastaSistema.isEmpty() && !pastaSistema.endsWith(QLatin1Char('/')))
        pastaSistema += QLatin1Char('/');
}

void Sistema::ChamaRecolheMenu()
{
    if (RecolheMenu)
        RecolheMenu();
}
