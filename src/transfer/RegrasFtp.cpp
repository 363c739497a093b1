/*
 * Holds the FTP transfer helpers that need no connection: picking the file name out of a detailed
 * listing line, computing and formatting the transfer rate, building this installation's
 * identifier and upload folder, and judging whether a local file could run code if opened.
 * IdentificadorInstalacao reads the installation configuration, and PareceExecutavel reads the
 * file's metadata and first bytes; the others work only on their arguments.
 */
#include "RegrasFtp.h"
#include "Configuracoes.h"
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QRegularExpression>
#include <QSysInfo>

QString NomeDaLinhaLista(const QString &linha)
{
    // The listing's summary line starting with "total" holds no file name.
    if (linha.left(5).compare(QLatin1String("TOTAL"), Qt::CaseInsensitive) == 0)
        return QString();
    // Skip eight fields, each made of blanks followed by non-blanks.
    qsizetype i = 0;
    const qsizetype n = linha.size();
    auto branco = [&](qsizetype k) { return linha.at(k) == QLatin1Char(' ') || linha.at(k) == QLatin1Char('\t'); };
    // Eight fields cover the usual Unix LIST layout: permissions, links, owner, group, size and
    // three date/time fields. If the text runs out before the eighth field starts, the name is
    // empty.
    for (int campo = 0; campo < 8; ++campo) {
        while (i < n && branco(i))
            ++i;
        if (i >= n)
            return QString();
        while (i < n && !branco(i))
            ++i;
    }
    while (i < n && branco(i))
        ++i;
    // Everything after the eighth field is kept, so a name with inner spaces survives whole, and
    // any trailing blanks stay part of it.
    return linha.mid(i);
}

double TaxaKBs(qint64 bytes, qint64 milissegundos)
{
    // Zero or negative elapsed time gives rate 0 instead of a division by zero.
    if (milissegundos <= 0)
        return 0.0;
    // For example, 2048 bytes in 500 ms are 2 KB over 0.5 s, which gives 4.0 KB/s.
    return double(bytes) / 1024.0 / (double(milissegundos) / 1000.0);
}

// Uses the default locale, so the decimal separator follows the user's settings, as in "4,00
// KB/s".
QString FormataTaxa(double kbPorSegundo) { return QLocale().toString(kbPorSegundo, 'f', 2) + QStringLiteral(" KB/s"); }

QString IdentificadorInstalacao()
{
    QString id = Configuracoes::Valor(QStringLiteral("Instalacao/Identificador")).trimmed();
    // When no identifier is configured, the machine's host name is used instead.
    if (id.isEmpty())
        id = QSysInfo::machineHostName();
    static const QRegularExpression fora(QStringLiteral("[^A-Za-z0-9_-]"));
    // Each character outside letters, digits, "-" and "_" becomes "_", so "PC Sala 1" gives
    // "PC_Sala_1"; an empty result falls back to "instalacao".
    id.replace(fora, QStringLiteral("_"));
    return id.isEmpty() ? QStringLiteral("instalacao") : id;
}

QString PastaDaInstalacao(const QString &base)
{
    QString b = base.trimmed();
    // Trailing slashes and backslashes are dropped so exactly one "/" joins base and identifier;
    // an empty base gives "/" followed by the identifier.
    while (b.endsWith(QLatin1Char('/')) || b.endsWith(QLatin1Char('\\')))
        b.chop(1);
    return b + QLatin1Char('/') + IdentificadorInstalacao();
}

bool PareceExecutavel(const QString &arquivo)
{
    const QFileInfo fi(arquivo);
    // Directories also count as executable, so a directory is never opened as a received file.
    if (fi.isExecutable() || fi.isDir())
        return true;
    static const QStringList extensoes{
        QStringLiteral("exe"),  QStringLiteral("com"),   QStringLiteral("bat"),      QStringLiteral("cmd"),
        QStringLiteral("msi"),  QStringLiteral("scr"),   QStringLiteral("ps1"),      QStringLiteral("vbs"),
        QStringLiteral("js"),   QStringLiteral("jar"),   QStringLiteral("sh"),       QStringLiteral("bash"),
        QStringLiteral("run"),  QStringLiteral("bin"),   QStringLiteral("appimage"), QStringLiteral("desktop"),
        QStringLiteral("py"),   QStringLiteral("pl"),    QStringLiteral("deb"),      QStringLiteral("rpm"),
        QStringLiteral("so"),   QStringLiteral("dll"),   QStringLiteral("lnk"),      QStringLiteral("url")};
    // The extension check ignores case, so "SETUP.EXE" matches.
    if (extensoes.contains(fi.suffix().toLower()))
        return true;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return true; // what cannot be looked at is not opened unverified
    const QByteArray inicio = f.read(4);
    // A file shorter than these prefixes, or an empty one, fails every test and counts as not
    // executable.
    return inicio.startsWith("\x7f" "ELF") || inicio.startsWith("#!") || inicio.startsWith("MZ");
}
