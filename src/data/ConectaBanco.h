#pragma once
#include "ConfigConexao.h"
#include "DiagnosticoConexao.h"
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// One of the six connection attempts: where it goes and how long its probe waits.
struct TentativaConexao
{
    int numero = 0;             // 1 to 6
    QString servidor;
    QString porta;              // "" or "," + port
    int esperaProva = 0;        // seconds the probe may take
    QString Texto() const;      // "   => Tentativa n/6"
};

// Attempts 1-3 go to the primary server with a 3 s probe; 4-6 to the alternate one
// (when it has both a server and a port, otherwise again the primary) with 5 s.
QList<TentativaConexao> PlanoTentativas(const ConfigConexao &cfg);

// What the attempts need of a database connection; the program uses ConectorQt,
// tests a recording one.
class Conector
{
public:
    virtual ~Conector() = default;
    virtual bool Conectado() const = 0;
    virtual void Desconecta() = 0;
    // Opens the connection to servidor/porta, waiting at most esperaSegundos.
    virtual bool Conecta(const QString &servidor, const QString &porta, int esperaSegundos) = 0;
    // The engine's text of the last failed Conecta.
    virtual QString UltimoErro() const { return QString(); }
};

// The real connector on a QSqlDatabase connection (the default one for the program).
// PostgreSQL: the session's application_name is the workstation's name, and TCP
// keepalives are on (OpcoesKeepalive). SQLite: a
// database file it creates (and so its -wal and -shm files, which SQLite makes with
// the database's mode) is readable and writable by its owner and group only.
class ConectorQt : public Conector
{
public:
    ConectorQt(const ConfigConexao &cfg, const QString &nomeConexao);
    bool Conectado() const override;
    void Desconecta() override;
    bool Conecta(const QString &servidor, const QString &porta, int esperaSegundos) override;
    QString UltimoErro() const override { return erro; }

private:
    ConfigConexao cfg;
    QString nomeConexao;
    QString erro;
};

struct EventosConexao
{
    std::function<void(const QString &)> progresso;  // splash text; null when no splash
    std::function<void(int)> pausa;                  // milliseconds, pumping events
};

// Why the last attempt failed, and where it was going.
struct FalhaConexao
{
    MotivoFalha motivo = MotivoFalha::Nenhum;
    QString texto;          // the engine's text
    QString servidor;
    QString porta;
};

// Six attempts: each shows its text, pauses 300 ms, probes, then opens the final
// connection (10 s). A refused login ends the attempts at once: the same user and
// password will not be accepted by trying again. True when connected at the end;
// otherwise 'falha' (when given) says why, and the caller's connection step shows it.
bool ConectaBanco(const ConfigConexao &cfg, Conector &conector, const EventosConexao &eventos,
                  FalhaConexao *falha = nullptr);

// The message of a connection that could not be made: "Não foi possível conectar ao
// seu Servidor." and what to do about the reason.
QString MensagemFalhaConexao(const ConfigConexao &cfg, const FalhaConexao &falha);

// The workstation's name: the application_name of its PostgreSQL sessions.
QString NomeEstacao();

// Connection step of the start-up: reads ConfigQvx.cfg, connects the program's
// connection (the default QSqlDatabase), prepares it, waits while another workstation
// holds a SQLite database's write lock, and makes sure the error log exists; then takes
// the clock offset from the server. The connection then runs under the installation's
// time limits (LimitesTempo.h) and, when its server goes away, is opened again by the
// next action with the final attempt of the plan (Reconexao.h). False = start-up must
// end (the reason was shown).
bool PassoConexao(const EventosConexao &eventos);
