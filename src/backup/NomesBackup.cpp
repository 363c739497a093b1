/*
 * Builds the file and folder names of a backup from the database name, the installation identifier
 * and an optional time suffix. Each part is passed through ParteDeNome so that only file-safe
 * characters remain. Folders are normalized by ComBarra to forward slashes and a trailing "/".
 * DiretorioPadrao supplies the folder used when a database has recorded none.
 */
#include "NomesBackup.h"
#include "Configuracoes.h"
#include "RegrasFtp.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace NomesBackup {

QString SufixoDataHora(const QDateTime &momento)
{
    // The workstation's date-time text, day first; blanks, "/" and ":" become "_", then
    // year (7-10), "_" month "_" (3-6), day (1-2) and "_" time (11-19) are joined.
    QString t = momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // Example: "14/03/2019 17:30:05" becomes "14_03_2019_17_30_05". The pieces "2019", "_03_",
    // "14" and "_17_30_05" then give "_2019_03_14_17_30_05".
    t.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char(':'), QLatin1Char('_'));
    return QLatin1Char('_') + t.mid(6, 4) + t.mid(2, 4) + t.mid(0, 2) + t.mid(10, 9);
}

QString ParteDeNome(const QString &texto)
{
    // Each character outside the set is replaced on its own: "Loja São" gives "Loja_S_o".
    static const QRegularExpression fora(QStringLiteral("[^A-Za-z0-9._-]"));
    // Trimming first drops outer blanks instead of turning them into "_".
    QString r = texto.trimmed();
    r.replace(fora, QStringLiteral("_"));
    return r;
}

QString IdentificadorInstalacao()
{
    // The leading "::" calls the global function of the same name, not this one.
    return ParteDeNome(::IdentificadorInstalacao());
}

QString NomeBanco(const QString &banco, bool arquivo)
{
    // completeBaseName keeps everything up to the last dot. For example, "C:/dados/loja.v2.db"
    // gives "loja.v2".
    return ParteDeNome(arquivo ? QFileInfo(banco).completeBaseName() : banco);
}

QString Bak(const QString &d, const QString &i, const QString &s)
{
    return QStringLiteral("Bkp_") + d + QLatin1Char('_') + i + s + QStringLiteral(".bak");
}

QString Qvx(const QString &d, const QString &i, const QString &s)
{
    return QStringLiteral("Bkp_") + d + QLatin1Char('_') + i + s + QStringLiteral(".qvx");
}

QString Envio(const QString &d, const QString &i)
{
    return QStringLiteral("Bkp_FTP_") + d + QLatin1Char('_') + i + QStringLiteral(".qvx");
}

QString ComBarra(const QString &pasta)
{
    QString p = pasta.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty folder stays empty rather than becoming "/". Example: " D:\Bkp " gives "D:/Bkp/".
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

QString DiretorioPadrao()
{
    const QString c = Configuracoes::Valor(QStringLiteral("Backup/DiretorioPadrao")).trimmed();
    if (!c.isEmpty())
        return ComBarra(c);
    return ComBarra(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Backup"));
}

} // namespace NomesBackup
