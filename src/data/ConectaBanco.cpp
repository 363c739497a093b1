/*
 * Opens the program's database connection, either a SQLite file or a PostgreSQL server.
 * PlanoTentativas lays out six attempts, ConectaBanco runs them through a Conector, and ConectorQt
 * opens the QSqlDatabase connection for each attempt, keeping the engine's error text.
 * PassoConexao is the start-up step and needs its order kept: read the configuration, connect,
 * prepare the session through the dialect, register reconnection, apply the time limits, wait for
 * a busy database, make sure the error log exists, and then synchronise the clock. Each failure
 * shows one message and returns false.
 */
#include "ConectaBanco.h"
#include "Dialeto.h"
#include "DialetoPostgres.h"
#include "EsperaBanco.h"
#include "LimitesTempo.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "Reconexao.h"
#include "Sistema.h"
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <sys/stat.h>

namespace {

// The database holds the clinic's patients: its owner and group only.
const QFileDevice::Permissions PermissoesBanco =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;

// A libpq connection value in apostrophes, as the connection string reads it.
QString valorConexao(QString v)
{
    // Backslashes are doubled before apostrophes are escaped, so the escapes added for apostrophes
    // are not doubled again: a'b becomes 'a\'b'.
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

LocalConexao localDe(const ConfigConexao &cfg, const QString &servidor, const QString &porta)
{
    // For SQLite the place reported is the database file rather than a server.
    return {cfg.motor == Motor::SQLite ? cfg.ArquivoBanco() : servidor, porta, cfg.banco, cfg.usuario};
}

// The connection is open but the database refused the work that makes it usable.
QString mensagemFalhaPreparacao(const ConfigConexao &cfg, const QSqlDatabase &db, const QSqlError &erro)
{
    // The database's own text is preferred, and Qt's text is used only when that is blank.
    const QString texto = erro.databaseText().trimmed().isEmpty() ? erro.text() : erro.databaseText();
    // A port is reported only when one was set.
    const QString porta = db.port() > 0 ? QString::number(db.port()) : QString();
    return QStringLiteral("A conexão com o servidor foi aberta, mas o banco de dados não pôde ser preparado para o uso.")
        + QuebraLinha() + QuebraLinha()
        + ExplicaFalha(MotivoDaFalha(texto, erro.nativeErrorCode()), localDe(cfg, db.hostName(), porta), texto);
}

} // namespace

QString NomeEstacao() { return QSysInfo::machineHostName(); }

QString TentativaConexao::Texto() const
{
    return QStringLiteral("   => Tentativa %1/6").arg(numero);
}

QList<TentativaConexao> PlanoTentativas(const ConfigConexao &cfg)
{
    QList<TentativaConexao> plano;
    QString servidor = cfg.servidorPrimario;
    QString porta = cfg.portaPrimaria;
    for (int n = 1; n <= 6; ++n) {
        // The switch happens once, at attempt 4, and only when both the alternate server and port
        // are filled; attempts 5 and 6 keep it.
        if (n == 4 && !cfg.servidorAlternativo.trimmed().isEmpty() && !cfg.portaAlternativa.trimmed().isEmpty()) {
            servidor = cfg.servidorAlternativo;
            porta = cfg.portaAlternativa;
        }
        // Attempts 1 to 3 probe for 3 seconds, attempts 4 to 6 for 5.
        plano.append({n, servidor, porta, n <= 3 ? 3 : 5});
    }
    return plano;
}

ConectorQt::ConectorQt(const ConfigConexao &c, const QString &nome)
    : cfg(c), nomeConexao(nome)
{
    // The driver is registered only once per connection name; later connectors reuse it.
    if (!QSqlDatabase::contains(nomeConexao))
        QSqlDatabase::addDatabase(cfg.motor == Motor::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
                                  nomeConexao);
}

bool ConectorQt::Conectado() const
{
    return QSqlDatabase::contains(nomeConexao) && QSqlDatabase::database(nomeConexao, false).isOpen();
}

void ConectorQt::Desconecta()
{
    QSqlDatabase db = QSqlDatabase::database(nomeConexao, false);
    if (db.isOpen())
        db.close();
}

bool ConectorQt::Conecta(const QString &servidor, const QString &porta, int esperaSegundos)
{
    QSqlDatabase db = QSqlDatabase::database(nomeConexao, false);
    bool ok = false;
    if (cfg.motor == Motor::SQLite) {
        const QString arquivo = cfg.ArquivoBanco();
        db.setDatabaseName(arquivo);
        // The busy timeout is given in milliseconds, so 3 seconds become 3000.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(esperaSegundos * 1000));
        // Opening creates a missing file: created without any right for other users,
        // whatever the session's umask, then given to the owner and group.
        const bool novo = !arquivo.isEmpty() && !QFileInfo::exists(arquivo);
        // The first umask call only reads the session's mask. While the file is created, the mask
        // becomes that mask plus 0007: a mask of 0022 gives 0027, leaving other users no rights.
        const mode_t mascara = novo ? ::umask(0077) : 0;
        if (novo)
            ::umask(mascara | 0007);
        ok = db.open();
        if (novo) {
            ::umask(mascara);
            if (ok)
                QFile::setPermissions(arquivo, PermissoesBanco);
        }
    } else {
        db.setHostName(servidor.trimmed());
        // A port such as ",5432" becomes 5432; an empty one gives -1, the driver's default port.
        const QString p = QString(porta).remove(QLatin1Char(',')).trimmed();
        db.setPort(p.isEmpty() ? -1 : p.toInt());
        db.setDatabaseName(cfg.banco);
        db.setUserName(cfg.usuario);
        db.setPassword(cfg.senha);
        // The server lists each session by its workstation (pg_stat_activity); the
        // session settings the program relies on hold from the first statement; TCP
        // keepalives notice a server that vanished from the network.
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=%2;%3;%4")
                                 .arg(QString::number(esperaSegundos), valorConexao(NomeEstacao().left(63)),
                                      DialetoPostgres::OpcoesConexao(), OpcoesKeepalive()));
        ok = db.open();
    }
    // The engine's own words (libpq's text holds the server's), without Qt's caption.
    const QSqlError e = db.lastError();
    // The error is cleared on success, so UltimoErro always refers to the last failed Conecta.
    erro = ok ? QString() : (e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText()).trimmed();
    return ok;
}

bool ConectaBanco(const ConfigConexao &cfg, Conector &conector, const EventosConexao &eventos, FalhaConexao *falha)
{
    // An open connection makes no attempt at all.
    if (conector.Conectado())
        return true;
    for (const TentativaConexao &t : PlanoTentativas(cfg)) {
        if (eventos.progresso) {
            const QString onde = cfg.motor == Motor::SQLite ? cfg.ArquivoBanco() : t.servidor + t.porta;
            eventos.progresso(QStringLiteral("Conectando ao servidor do sistema...") + QuebraLinha() + onde
                              + t.Texto());
        }
        if (eventos.pausa)
            eventos.pausa(300);
        conector.Desconecta();
        // A short probe first tells quickly whether the place answers; the connection that is kept
        // is then reopened with a 10-second timeout.
        bool ok = conector.Conecta(t.servidor, t.porta, t.esperaProva);
        if (ok) {
            conector.Desconecta();
            ok = conector.Conecta(t.servidor, t.porta, 10);
        }
        if (ok)
            return true;
        const QString texto = conector.UltimoErro();
        // Each failure overwrites the previous one, so 'falha' ends up describing the last
        // attempt.
        const FalhaConexao esta{MotivoDaFalha(texto), texto, t.servidor, t.porta};
        if (falha)
            *falha = esta;
        if (esta.motivo == MotivoFalha::LoginRecusado)
            break;
    }
    return false;
}

QString MensagemFalhaConexao(const ConfigConexao &cfg, const FalhaConexao &falha)
{
    const QString motivo = ExplicaFalha(falha.motivo, localDe(cfg, falha.servidor, falha.porta), falha.texto);
    return QStringLiteral("Não foi possível conectar ao seu Servidor.")
        + (motivo.isEmpty() ? QString() : QuebraLinha() + QuebraLinha() + motivo);
}

bool PassoConexao(const EventosConexao &eventos)
{
    if (eventos.progresso)
        eventos.progresso(QStringLiteral("Lendo a configuração de acesso ao banco de dados..."));
    ConfigConexao cfg;
    if (!LeConfiguracao(cfg))
        return false;
    // The program's connection is Qt's default one, so code that asks for no particular connection
    // uses it.
    const QString nome = QLatin1String(QSqlDatabase::defaultConnection);
    ConectorQt conector(cfg, nome);
    FalhaConexao falha;
    if (!ConectaBanco(cfg, conector, eventos, &falha)) {
        MsgErro(MensagemFalhaConexao(cfg, falha));
        return false;
    }
    // Connected: whatever fails from here on is not a failure to connect.
    QSqlDatabase db = QSqlDatabase::database(nome);
    QSqlError erro;
    if (!Dialeto::Para(db).PreparaConexao(db, &erro)) {
        MsgErro(mensagemFalhaPreparacao(cfg, db, erro));
        return false;
    }
    // The screens' statements run under the installation's time limits; a lost server
    // is opened again with the plan's final attempt.
    RegistraReconexao(nome, cfg);
    // When the limits fail, a trivial query is run to get an error worth showing; if it has none,
    // the connection's own last error is used.
    if (!AplicaLimitesTempo(db, LimitesTempo::DaInstalacao())) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select 1"));
        MsgErro(mensagemFalhaPreparacao(cfg, db, q.lastError().isValid() ? q.lastError() : db.lastError()));
        return false;
    }
    {
        // The waiting object stays alive through GaranteLogErroSistema, whose failure is told
        // apart by espera.Esgotada().
        EsperaBancoOcupado espera(db, eventos.progresso, eventos.pausa);
        if (!espera.Aguarda()) {
            MsgErro(EsperaBancoOcupado::Mensagem());
            return false;
        }
        // The last SQL failure is cleared so that UltimaFalhaSql can only describe a failure of
        // GaranteLogErroSistema.
        EsqueceUltimaFalhaSql();
        if (!GaranteLogErroSistema(db)) {
            MsgErro(espera.Esgotada() ? EsperaBancoOcupado::Mensagem()
                                      : mensagemFalhaPreparacao(cfg, db, UltimaFalhaSql().erro));
            return false;
        }
    }
    // The clock is taken only once the connection is fully prepared.
    SincronizaDataHora(db);
    return true;
}
