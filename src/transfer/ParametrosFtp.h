#pragma once
#include "ClienteFtp.h"
#include <QSqlDatabase>

// The support FTP server's settings kept scrambled in Parametros (address, user,
// password, passive flag "S"), unscrambled. The address may carry a port
// ("host:porta"); TLS is required when the installation setting "Ftp/ExigeTls" is "S",
// and "Ftp/CertificadoCA" names the authorities trusted. When the stored address is
// empty the default FTP settings are restored first and read again. 'ok' is false when
// the parameters could not be read (the error is logged, without any value);
// 'completa' tells whether all four values were given.
ConexaoFtp ConexaoFtpDosParametros(const QSqlDatabase &db = QSqlDatabase::database(), bool *ok = nullptr,
                                   bool *completa = nullptr);

// Restores the default FTP settings (the installation's, written scrambled into
// Parametros as the migration's FTP settings group does).
bool RestauraConfiguracoesFtp(const QSqlDatabase &db = QSqlDatabase::database());

// Writes the four settings scrambled into Parametros (bound values; for the
// parameters screen and the tests).
bool GravaConexaoFtp(const ConexaoFtp &conexao, const QSqlDatabase &db = QSqlDatabase::database());
