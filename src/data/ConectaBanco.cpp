#include "ConectaBanco.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "Sistema.h"
#include <QSqlError>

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
        if (n == 4 && !cfg.servidorAlternativo.trimmed().isEmpty() && !cfg.portaAlternativa.trimmed().isEmpty()) {
            servidor = cfg.servidorAlternativo;
            porta = cfg.portaAlternativa;
        }
        plano.append({n, servidor, porta, n <= 3 ? 3 : 5});
    }
    return plano;
}

ConectorQt::ConectorQt(const ConfigConexao &c, const QString &nome)
    : cfg(c), nomeConexao(nome)
{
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
    if (cfg.motor == Motor::SQLite) {
        db.setDatabaseName(cfg.ArquivoBanco());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(esperaSegundos * 1000));
    } else {
        db.setHostName(servidor.trimmed());
        const QString p = QString(porta).remove(QLatin1Char(',')).trimmed();
        db.setPort(p.isEmpty() ? -1 : p.toInt());
        db.setDatabaseName(cfg.banco);
        db.setUserName(cfg.usuario);
        db.setPassword(cfg.senha);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(esperaSegundos));
    }
    const bool ok = db.open();
    erro = ok ? QString() : db.lastError().text();
    return ok;
}

bool ConectaBanco(const ConfigConexao &cfg, Conector &conector, const EventosConexao &eventos)
{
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
        if (!conector.Conecta(t.servidor, t.porta, t.esperaProva))
            continue;
        conector.Desconecta();
        if (conector.Conecta(t.servidor, t.porta, 10))
            return true;
    }
    return false;
}

bool PassoConexao(const EventosConexao &eventos)
{
    if (eventos.progresso)
        eventos.progresso(QStringLiteral("Lendo a configuração de acesso ao banco de dados..."));
    ConfigConexao cfg;
    if (!LeConfiguracao(cfg))
        return false;
    const QString nome = QLatin1String(QSqlDatabase::defaultConnection);
    ConectorQt conector(cfg, nome);
    if (!ConectaBanco(cfg, conector, eventos)) {
        MsgErro(QStringLiteral("Não foi possível conectar ao seu Servidor."));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(nome);
    if (!Dialeto::Para(db).PreparaConexao(db)) {
        MsgErro(QStringLiteral("Não foi possível conectar ao seu Servidor."));
        return false;
    }
    if (!GaranteLogErroSistema(db))
        return false;
    SincronizaDataHora(db);
    return true;
}
