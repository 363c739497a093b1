#pragma once
#include <QDateTime>
#include <QString>

// The names of a backup's files. D is the database's name, I the installation's
// identifier, S the time suffix (empty when the date and time are not asked for).
namespace NomesBackup {

// "_" + year, month, day, hour, minute, second joined by "_": "_2019_03_14_17_30_05".
QString SufixoDataHora(const QDateTime &momento);

// The installation's identifier (the FTP transfer's: "Instalacao/Identificador", when
// empty the name of this machine), reduced to characters a file name may hold.
QString IdentificadorInstalacao();
// Letters, digits, "-", "_" and "." stay; anything else becomes "_".
QString ParteDeNome(const QString &texto);

// The database's part of a name: PostgreSQL the database's name, SQLite the file's name
// without folder and extension.
QString NomeBanco(const QString &banco, bool arquivo);

QString Bak(const QString &d, const QString &i, const QString &s);     // "Bkp_D_I S.bak"
QString Qvx(const QString &d, const QString &i, const QString &s);     // "Bkp_D_I S.qvx"
QString Envio(const QString &d, const QString &i);                     // "Bkp_FTP_D_I.qvx"

// A folder ending with "/".
QString ComBarra(const QString &pasta);

// The folder of a new database when none was recorded: "Backup/DiretorioPadrao", or
// "Backup/" under the program's data folder.
QString DiretorioPadrao();

} // namespace NomesBackup
