/*
 * Opens and closes the named PostgreSQL connection to the update server. The connect call reads
 * the installation settings once and builds the nine-attempt address plan from the DNS file and
 * the default address. It tries each address after a pause, reconfiguring the same named
 * connection each time. When all attempts fail, it rewrites the file with the default address.
 * ServidorTalmero only looks the connection up, without opening it.
 */
#include "ServidorAtualizacao.h"
#include "Configuracoes.h"
#include "Mensagens.h"
#include "Sistema.h"
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QSqlError>
#include <QTimer>

namespace {

const int Tentativas = 9;
const int EsperaConexaoSegundos = 10;

QString valor(const char *chave) { return Configuracoes::Valor(QString::fromLatin1(chave)).trimmed(); }

QString modoSslValido(const QString &modo)
{
    static const QStringList modos{QStringLiteral("disable"), QStringLiteral("allow"),   QStringLiteral("prefer"),
                                   QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    const QString m = modo.trimmed().toLower();
    // Example: " Require " becomes "require"; "strict" or an empty value gives "prefer".
    return modos.contains(m) ? m : QStringLiteral("prefer");
}

void pausaPadrao(int ms)
{
    // A nested event loop keeps events flowing during the pause.
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

QString arquivoDns() { return Sistema::PastaSistema() + QLatin1String(ArquivoEnderecoAtualizacao); }

// The default address replaces whatever the file held.
void gravaEnderecoPadrao(const QString &endereco)
{
    // QSaveFile replaces the file only on commit, so a failed write leaves the old content in
    // place.
    QSaveFile f(arquivoDns());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // One line with CRLF; EnderecoDoArquivoDns reads only the first line and trims it.
    f.write(endereco.toUtf8() + "\r\n");
    f.commit();
}

// One connection attempt on "ServidorTalmero"; the libpq text when it fails.
bool tentaConexao(const ConfigServidorAtualizacao &cfg, const QString &endereco, QString &erro)
{
    if (endereco.trimmed().isEmpty()) {
        // an empty host would make libpq try the local socket: not the update server
        erro = QStringLiteral("endereço do servidor de atualização vazio");
        return false;
    }
    const QString nome = QLatin1String(ConexaoServidorAtualizacao);
    // The connection is added once; later attempts reuse it and overwrite its settings.
    if (!QSqlDatabase::contains(nome))
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
    // Passing false looks the connection up without opening it.
    QSqlDatabase db = QSqlDatabase::database(nome, false);
    if (db.isOpen())
        db.close();
    db.setHostName(endereco.trimmed());
    // A missing or non-numeric port reads as 0, and -1 leaves the driver's default port.
    db.setPort(cfg.porta > 0 ? cfg.porta : -1);
    db.setDatabaseName(cfg.banco);
    db.setUserName(cfg.usuario);
    db.setPassword(cfg.senha);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;sslmode=%2")
                             .arg(QString::number(EsperaConexaoSegundos), modoSslValido(cfg.modoSsl)));
    const bool ok = db.open();
    const QSqlError e = db.lastError();
    // Same fallback as the query errors: the driver text first, otherwise the generic text.
    erro = ok ? QString() : (e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText()).trimmed();
    // the password stays in the connection only while it is needed to open it
    db.setPassword(QString());
    return ok;
}

} // namespace

ConfigServidorAtualizacao ConfigServidorAtualizacao::DaInstalacao()
{
    ConfigServidorAtualizacao c;
    c.enderecoPadrao = valor("ServidorAtualizacao/Endereco");
    c.porta = valor("ServidorAtualizacao/Porta").toInt();
    c.banco = valor("ServidorAtualizacao/Banco");
    c.usuario = valor("ServidorAtualizacao/Usuario");
    // Unlike the other settings, the password is not trimmed, so blanks around it are kept.
    c.senha = Configuracoes::Valor(QStringLiteral("ServidorAtualizacao/Senha"));
    c.modoSsl = modoSslValido(valor("ServidorAtualizacao/ModoSsl"));
    return c;
}

QString TentativaAtualizacao::Texto() const { return QStringLiteral("Tentativa %1/%2").arg(numero).arg(Tentativas); }

QString EnderecoDoArquivoDns()
{
    QFile f(arquivoDns());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(f.readLine()).trimmed();
}

QList<TentativaAtualizacao> PlanoTentativasAtualizacao(const QString &enderecoArquivo, const QString &enderecoPadrao)
{
    // Example: file address A, default B. Attempts 1–3 use A and 4–9 use B; a blank file makes all
    // nine use B.
    const QString primeiro = enderecoArquivo.trimmed().isEmpty() ? enderecoPadrao : enderecoArquivo.trimmed();
    QList<TentativaAtualizacao> plano;
    for (int n = 1; n <= Tentativas; ++n)
        plano.append({n, n <= 3 ? primeiro : enderecoPadrao});
    return plano;
}

QSqlDatabase ServidorTalmero()
{
    const QString nome = QLatin1String(ConexaoServidorAtualizacao);
    // When the connection was never added, this returns an invalid QSqlDatabase, which reports not
    // open.
    return QSqlDatabase::contains(nome) ? QSqlDatabase::database(nome, false) : QSqlDatabase();
}

void DesconectaServidorAtualizacao()
{
    QSqlDatabase db = ServidorTalmero();
    if (db.isValid() && db.isOpen())
        db.close();
}

bool ConectaServidorAtualizacao(const EventosAtualizacao &eventos, QString *erro)
{
    // An already open connection returns early, before any settings are read.
    if (ServidorTalmero().isOpen())
        return true;
    const ConfigServidorAtualizacao cfg = ConfigServidorAtualizacao::DaInstalacao();
    QString ultimo;
    for (const TentativaAtualizacao &t : PlanoTentativasAtualizacao(EnderecoDoArquivoDns(), cfg.enderecoPadrao)) {
        if (eventos.progresso)
            eventos.progresso(QStringLiteral("Conectando ao servidor de atualização...") + QuebraLinha() + t.endereco
                              + QStringLiteral("   => ") + t.Texto());
        if (eventos.pausa)
            eventos.pausa(300);
        else
            pausaPadrao(300);
        if (tentaConexao(cfg, t.endereco, ultimo))
            return true;
    }
    // Reached only after all nine attempts have failed.
    gravaEnderecoPadrao(cfg.enderecoPadrao);
    if (erro)
        *erro = ultimo;
    return false;
}
