#include "ConfigConexao.h"
#include "DiagnosticoConexao.h"
#include "Embaralha.h"
#include "Mensagens.h"
#include "Sistema.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

QString ConfigConexao::ArquivoBanco() const
{
    // An empty name is returned as is; a relative one is joined to PastaSistema exactly as given,
    // with no separator added.
    if (banco.isEmpty() || QDir::isAbsolutePath(banco))
        return banco;
    return Sistema::PastaSistema() + banco;
}

bool MotorDoProvedor(const QString &provedor, Motor &motor)
{
    // Trimmed and lower-cased, so " PostgreSQL " matches; on false, motor is left untouched.
    const QString p = provedor.trimmed().toLower();
    if (p == QLatin1String("sqlite")) {
        motor = Motor::SQLite;
        return true;
    }
    if (p == QLatin1String("postgresql")) {
        motor = Motor::PostgreSQL;
        return true;
    }
    return false;
}

QString ProvedoresSuportados() { return QStringLiteral("SQLite, PostgreSQL"); }

namespace {

// Compares numbers, not texts: " 007 " parses to 7 and matches "7". legivel is false only when the
// line is not a number at all.
bool numeroIgual(const QString &linha, const QString &esperado, bool &legivel)
{
    bool ok = false;
    const qint64 n = linha.trimmed().toLongLong(&ok);
    legivel = ok;
    return ok && QString::number(n) == esperado;
}

// "5432" becomes ",5432" and "  " becomes "", the form ConfigConexao keeps.
QString comVirgula(const QString &porta)
{
    const QString p = porta.trimmed();
    return p.isEmpty() ? QString() : QLatin1Char(',') + p;
}

} // namespace

LeituraConfig LeArquivoConfiguracao(const QString &arquivo, ConfigConexao &cfg)
{
    // Reset first, so no value from an earlier read survives; on Invalida or ProvedorNaoSuportado
    // cfg keeps what was read, and LeConfiguracao shows cfg.provedor.
    cfg = ConfigConexao();
    if (!QFileInfo::exists(arquivo))
        return LeituraConfig::Ausente;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return LeituraConfig::Ilegivel;
    // Scrambled lines are Latin-1 bytes; values are plain ASCII or Latin-1 text.
    const QByteArray bruto = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return LeituraConfig::Ilegivel;
    QStringList linhas;
    // Handles CRLF files; the final '\n' the writer adds leaves one empty extra element.
    for (QByteArray l : bruto.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        linhas << Embaralha(QString::fromLatin1(l), false);
    }
    while (linhas.size() < 11)
        linhas << QString();

    bool legivel1 = false, legivel2 = false;
    const bool marcadorOk = numeroIgual(linhas[0], QLatin1String(MarcadorConfig), legivel1);
    const bool produtoOk = numeroIgual(linhas[1], Sistema::CodigoSistema(), legivel2);
    if (!legivel1 || !legivel2)
        return LeituraConfig::Ilegivel;

    cfg.provedor = linhas[3].trimmed();
    cfg.servidorPrimario = linhas[4].trimmed();
    cfg.portaPrimaria = linhas[5].trimmed();
    cfg.servidorAlternativo = linhas[6].trimmed();
    cfg.portaAlternativa = linhas[7].trimmed();
    cfg.banco = linhas[8].trimmed();
    cfg.usuario = linhas[9].trimmed();
    // The password is not trimmed: its spaces belong to it.
    cfg.senha = linhas[10];
    // The substitution runs before the commas are added, so the alternative's bare port moves with
    // its server.
    if (cfg.servidorPrimario.isEmpty()) {
        cfg.servidorPrimario = cfg.servidorAlternativo;
        cfg.portaPrimaria = cfg.portaAlternativa;
    }
    cfg.portaPrimaria = comVirgula(cfg.portaPrimaria);
    cfg.portaAlternativa = comVirgula(cfg.portaAlternativa);

    if (!marcadorOk || !produtoOk || cfg.provedor.isEmpty() || cfg.banco.isEmpty() || !PortaValida(cfg.portaPrimaria)
        || !PortaValida(cfg.portaAlternativa))
        return LeituraConfig::Invalida;
    if (!MotorDoProvedor(cfg.provedor, cfg.motor))
        return LeituraConfig::ProvedorNaoSuportado;
    // Only PostgreSQL needs a server (after the substitution), a user and a non-blank password;
    // SQLite needs only provider and database.
    if (cfg.motor == Motor::PostgreSQL
        && (cfg.servidorPrimario.isEmpty() || cfg.usuario.isEmpty() || cfg.senha.trimmed().isEmpty()))
        return LeituraConfig::Invalida;
    return LeituraConfig::Ok;
}

bool LeConfiguracao(ConfigConexao &cfg)
{
    const QString pasta = Sistema::PastaSistema();
    switch (LeArquivoConfiguracao(pasta + QLatin1String(ArquivoConfig), cfg)) {
    case LeituraConfig::Ok:
        return true;
    case LeituraConfig::Ilegivel:
        MsgErro(QStringLiteral("Não foi possível ler o arquivo ConfigQvx.cfg na pasta ") + pasta
                + QStringLiteral(". Verifique com o administrador da rede."));
        return false;
    case LeituraConfig::Ausente:
        MsgErro(QStringLiteral("O arquivo ConfigQvx.cfg não foi encontrado na pasta ") + pasta
                + QStringLiteral(". Verifique com o administrador da rede."));
        return false;
    case LeituraConfig::Invalida:
        MsgErro(QStringLiteral("O arquivo ConfigQvx.cfg da pasta ") + pasta
                + QStringLiteral(" não contém uma configuração válida. Verifique com o administrador da rede."));
        return false;
    case LeituraConfig::ProvedorNaoSuportado:
        MsgErro(QStringLiteral("O provedor de banco de dados \"") + cfg.provedor
                + QStringLiteral("\" do arquivo ConfigQvx.cfg não é suportado.") + QuebraLinha()
                + QStringLiteral("Provedores suportados: ") + ProvedoresSuportados() + QLatin1Char('.'));
        return false;
    }
    // Reached only for a value outside the listed ones.
    return false;
}

QString GravaArquivoConfiguracao(const QString &arquivo, const ConfigConexao &cfg)
{
    Motor motor;
    // The checks follow the reader's rules, so a file written here reads back as Ok.
    if (!MotorDoProvedor(cfg.provedor, motor))
        return QStringLiteral("provider must be one of: ") + ProvedoresSuportados();
    if (cfg.banco.trimmed().isEmpty())
        return QStringLiteral("the database is missing");
    // Ports are accepted with or without their comma; PortaValida strips it.
    for (const QString &porta : {cfg.portaPrimaria, cfg.portaAlternativa})
        if (!PortaValida(porta))
            return QStringLiteral("a port must be a number from 1 to 65535 (PostgreSQL's default is %1): %2")
                .arg(PortaPadraoPostgres)
                .arg(porta);
    if (motor == Motor::PostgreSQL) {
        // Either server is enough, because the reader moves the alternative into an empty primary.
        if (cfg.servidorPrimario.trimmed().isEmpty() && cfg.servidorAlternativo.trimmed().isEmpty())
            return QStringLiteral("the server is missing");
        if (cfg.usuario.trimmed().isEmpty())
            return QStringLiteral("the user is missing");
        if (cfg.senha.trimmed().isEmpty())
            return QStringLiteral("the password is missing");
    }
    const QStringList valores = {QLatin1String(MarcadorConfig), Sistema::CodigoSistema(), QString(),
                                 cfg.provedor, cfg.servidorPrimario, QString(cfg.portaPrimaria).remove(QLatin1Char(',')),
                                 cfg.servidorAlternativo, QString(cfg.portaAlternativa).remove(QLatin1Char(',')),
                                 cfg.banco, cfg.usuario, cfg.senha};
    QByteArray saida;
    for (const QString &v : valores) {
        // Codes 1 to 254 only, checked before Embaralha, so the Latin-1 conversion loses nothing
        // and no NUL is written.
        for (const QChar c : v)
            if (c.unicode() < 1 || c.unicode() > 254)
                return QStringLiteral("a value holds a character that cannot be stored: ") + v;
        const QByteArray linha = Embaralha(v, true).toLatin1();
        // Embaralha's output is checked again: a newline in it would split one value into two
        // lines.
        if (linha.contains('\n') || linha.contains('\r'))
            return QStringLiteral("a value holds a character that cannot be stored");
        saida += linha + '\n';
    }
    // QSaveFile writes a temporary file and replaces the target only on commit, so a failed write
    // leaves the old file as it was.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(saida);
    if (!f.commit())
        return f.errorString();
    // Owner-only permissions are applied again to the path itself after commit.
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return QString();
}
