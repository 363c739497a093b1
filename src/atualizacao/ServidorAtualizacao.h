#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The maker's update server: a PostgreSQL database reached through a second
// connection of the program, "ServidorTalmero", open only while an update check runs.
//
// Where it is: the first line of "ConfigQvxDns.txt" in the program folder, otherwise
// the installation's default address (ServidorAtualizacao/Endereco); port, database,
// user, password and sslmode are installation settings (ServidorAtualizacao/*). The
// password is a secret: it reaches only libpq's connection string in memory, never a
// log row, a message or a command line.

inline constexpr const char *ConexaoServidorAtualizacao = "ServidorTalmero";
inline constexpr const char *ArquivoEnderecoAtualizacao = "ConfigQvxDns.txt";

struct ConfigServidorAtualizacao
{
    QString enderecoPadrao;
    int porta = 0;
    QString banco;
    QString usuario;
    QString senha;
    QString modoSsl;    // a libpq sslmode; anything else counts as "prefer"

    static ConfigServidorAtualizacao DaInstalacao();
};

// One of the nine attempts: the address it tries.
struct TentativaAtualizacao
{
    int numero = 0;       // 1 to 9
    QString endereco;
    QString Texto() const;   // "Tentativa n/9"
};

// The address written in PastaSistema + "ConfigQvxDns.txt" (its first line, trimmed);
// empty when the file is missing or its first line is blank.
QString EnderecoDoArquivoDns();

// Attempts 1-3 go to the file's address (the default one when the file gives none),
// 4-9 to the default address. There is no client configuration to rewrite between
// attempts on this platform, so attempts 2-3, 5-6 and 8-9 are plain retries of the
// same address after a pause.
QList<TentativaAtualizacao> PlanoTentativasAtualizacao(const QString &enderecoArquivo, const QString &enderecoPadrao);

struct EventosAtualizacao
{
    std::function<void(const QString &)> progresso;   // splash text; null when no splash
    std::function<void(int)> pausa;                   // milliseconds, pumping events
};

// Connects "ServidorTalmero" (nothing to do when it already is): up to nine attempts,
// each after a 300 ms pause, with a 10 s connection timeout. When all nine fail, the
// default address replaces the content of ConfigQvxDns.txt and the answer is false;
// 'erro' (when given) then holds the last attempt's error from libpq.
bool ConectaServidorAtualizacao(const EventosAtualizacao &eventos = {}, QString *erro = nullptr);
QSqlDatabase ServidorTalmero();
void DesconectaServidorAtualizacao();
