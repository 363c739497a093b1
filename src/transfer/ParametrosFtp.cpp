/*
 * Reads and writes the FTP connection settings stored in Parametros, passing each stored value
 * through Embaralha (false when reading, true when writing). ConexaoFtpDosParametros reads the
 * four columns, restores the default group once when the stored address is empty, splits a port
 * off the address and adds the TLS settings from the installation configuration. GravaConexaoFtp
 * writes the same four values back with bound parameters and folds a non-default port into the
 * address, so a written connection reads back as the same host and port.
 */
#include "ParametrosFtp.h"
#include "AtualizaBandoDados.h"
#include "Configuracoes.h"
#include "Embaralha.h"
#include "NFuncoesADO.h"
#include <optional>

namespace {

bool ligado(const QString &chave)
{
    // Accepts S, SIM, TRUE or 1 in any case and with surrounding blanks; any other value, an empty
    // one included, counts as off.
    const QString v = Configuracoes::Valor(chave).trimmed().toUpper();
    return v == QLatin1String("S") || v == QLatin1String("SIM") || v == QLatin1String("TRUE") || v == QLatin1String("1");
}

// "host" or "host:porta".
void separaPorta(const QString &endereco, ConexaoFtp &c)
{
    const QString e = endereco.trimmed();
    // The port is taken only when the last colon is also the only one, is not the first character,
    // and is followed by a number in 1..65535. So "srv:2121" gives srv and 2121, while "srv:abc"
    // or an address with several colons is kept whole as the host, with port 21.
    const qsizetype doisPontos = e.lastIndexOf(QLatin1Char(':'));
    bool numero = false;
    const int porta = doisPontos > 0 ? e.mid(doisPontos + 1).toInt(&numero) : 0;
    if (numero && porta > 0 && porta < 65536 && e.indexOf(QLatin1Char(':')) == doisPontos) {
        c.servidor = e.left(doisPontos);
        c.porta = porta;
    } else {
        c.servidor = e;
        c.porta = 21;
    }
}

std::optional<TRetornaSQLCampos> le(const QSqlDatabase &db)
{
    // Reads the four FTP columns of Parametros; the values come back as stored, and the caller
    // passes each one through Embaralha.
    const TRetornaSQLCampos campos = RetornaSqlCampos(QStringLiteral("select\n"
                                                                     "  EmpresaFtpEndereco,\n"
                                                                     "  EmpresaFTPUsuario,\n"
                                                                     "  EmpresaFtpSenha,\n"
                                                                     "  EmpresaFtpPassive\n"
                                                                     "from parametros"),
                                                      db);
    // A failed query yields no value, so callers can tell a read error from empty settings.
    if (!campos.Ok())
        return std::nullopt;
    return campos;
}

} // namespace

ConexaoFtp ConexaoFtpDosParametros(const QSqlDatabase &db, bool *ok, bool *completa)
{
    // Both out-flags start false, so every early return reports a failed read and incomplete
    // settings.
    if (ok)
        *ok = false;
    if (completa)
        *completa = false;
    auto campos = le(db);
    if (!campos)
        return {};
    // An empty address triggers one restore of the defaults and a second read; the values read the
    // second time are used even if they are still incomplete.
    if (Embaralha((*campos)[1], false).trimmed().isEmpty()) {
        if (!RestauraConfiguracoesFtp(db))
            return {};
        campos = le(db);
        if (!campos)
            return {};
    }
    ConexaoFtp c;
    separaPorta(Embaralha((*campos)[1], false), c);
    c.usuario = Embaralha((*campos)[2], false);
    c.senha = Embaralha((*campos)[3], false);
    // Only "S" (any case, trimmed) turns passive mode on; "N", an empty value or anything else
    // gives active mode.
    c.passivo = Embaralha((*campos)[4], false).trimmed().toUpper() == QLatin1String("S");
    // TLS settings come from the installation configuration, not from Parametros, so
    // GravaConexaoFtp never writes them.
    c.exigeTls = ligado(QStringLiteral("Ftp/ExigeTls"));
    c.certificadoCA = Configuracoes::Valor(QStringLiteral("Ftp/CertificadoCA")).trimmed();
    if (ok)
        *ok = true;
    // Completeness needs host, user and password (Completa) plus a non-empty passive flag. A row
    // whose flag is empty therefore counts as incomplete, even though it reads as active mode.
    if (completa)
        *completa = c.Completa() && !Embaralha((*campos)[4], false).trimmed().isEmpty();
    return c;
}

bool RestauraConfiguracoesFtp(const QSqlDatabase &db) { return GrupoConfiguracoesFtp(db); }

bool GravaConexaoFtp(const ConexaoFtp &conexao, const QSqlDatabase &db)
{
    QString endereco = conexao.servidor.trimmed();
    // Port 21 is left implicit, so the stored address for the default port is the bare host, which
    // separaPorta reads back with port 21.
    if (conexao.porta != 21)
        endereco += QLatin1Char(':') + QString::number(conexao.porta);
    // The values are bound rather than spliced into the SQL, and each is passed through Embaralha
    // with true before it is written.
    return ExecutaSqlValores(QStringLiteral("update Parametros set EmpresaFtpEndereco = ?, EmpresaFTPUsuario = ?, "
                                            "EmpresaFtpSenha = ?, EmpresaFtpPassive = ?"),
                             {Embaralha(endereco, true), Embaralha(conexao.usuario, true),
                              Embaralha(conexao.senha, true),
                              Embaralha(conexao.passivo ? QStringLiteral("S") : QStringLiteral("N"), true)},
                             db);
}
