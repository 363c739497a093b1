#pragma once
#include "BancoTeste.h"
#include "DefinicoesTabelas.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include <QDir>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <initializer_list>

// The start shared by the capture programs of tests/capturas: programs run by hand that
// write pictures of screens into a folder, for a look at a layout after a change. Header
// only: the programs link Qt Widgets, the test support library does not.
namespace Captura {

// Lets the event loop run for 'ms' ms.
inline void Espera(int ms)
{
    QEventLoop l;
    QTimer::singleShot(ms, &l, &QEventLoop::quit);
    l.exec();
}

// Saves a picture of 'w' into 'arquivo' once what it shows has settled.
inline bool Salva(QWidget *w, const QString &arquivo)
{
    Espera(200);
    return w->grab().save(arquivo);
}

// The folder the pictures go to: the first argument, or "capturas"; made when missing.
inline QString Pasta(int argc, char **argv)
{
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("capturas");
    QDir().mkpath(pasta);
    return pasta;
}

// Prepares a new database for the screens: the error log, the functions the program
// registers in the database and the tables named, as the schema defines them.
inline bool PreparaBanco(const BancoTeste &banco, std::initializer_list<const char *> tabelas)
{
    if (!banco.Valido() || !GaranteLogErroSistema(banco.db) || !RegistraFuncoesBanco(banco.db))
        return false;
    for (const char *t : tabelas)
        if (!CriaTabelaDefinida(QLatin1String(t), banco.db))
            return false;
    return true;
}

} // namespace Captura
