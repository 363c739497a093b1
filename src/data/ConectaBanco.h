#pragma once
#include "ConfigConexao.h"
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
};

// The real connector on a QSqlDatabase connection (the default one for the program).
class ConectorQt : public Conector
{
public:
    ConectorQt(const ConfigConexao &cfg, const QString &nomeConexao);
    bool Conectado() const override;
    void Desconecta() override;
    bool Conecta(const QString &servidor, const QString &porta, int esperaSegundos) override;
    QString UltimoErro() const { return erro; }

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

// Six attempts: each shows its text, pauses 300 ms, probes, then opens the final
// connection (10 s). True when connected at the end; the failure message is shown
// by the caller's connection step.
bool ConectaBanco(const ConfigConexao &cfg, Conector &conector, const EventosConexao &eventos);

// Connection step of the start-up: reads ConfigQvx.cfg, connects the program's
// connection (the default QSqlDatabase), prepares it and makes sure the error log
// exists; then takes the clock offset from the server. False = start-up must end.
bool PassoConexao(const EventosConexao &eventos);
