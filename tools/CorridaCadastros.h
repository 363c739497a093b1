#pragma once
#include "ConfigConexao.h"
#include "DefinicaoCadastro.h"
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Two workstations saving the same value at the same moment: a CNPJ, a CPF, a city (by
// name, UF and country, or by IBGE code) and a login name. Each workstation is a process
// of its own with its own connection, saving through the registry's own definition and
// driven line by line through its standard input and output, so that both saves start
// together. Shared by the race test and the qvx-corrida command.
namespace Corrida {

enum class Tipo { Cnpj, Cpf, CidadeNome, CidadeIbge, Usuario };
QList<Tipo> Tipos();
QString NomeTipo(Tipo t);
// The message the workstation that loses a race must show.
QString MensagemDuplicado(Tipo t);

// The registry each kind saves through (the screen's own definition), the values one
// side of race 'corrida' saves (lado 0 or 1), and the query counting the rows that hold
// the raced value.
DefinicaoCadastro Definicao(Tipo t, const QSqlDatabase &db);
QVariantMap Valores(Tipo t, int corrida, int lado);
QString SqlContagem(Tipo t, int corrida);

// Where a workstation connects: the engine and the database (the SQLite file or the
// PostgreSQL database), with server, port and user for PostgreSQL. The password is read
// from PGPASSWORD, never passed as an argument.
struct Destino {
    Motor motor = Motor::SQLite;
    QString banco;
    QString servidor;
    int porta = 0;
    QString usuario;

    QStringList Argumentos() const;
    static Destino DeArgumentos(const QStringList &argumentos);   // what Argumentos() wrote
    // Opens and prepares a connection named 'nome' (closed and invalid on failure).
    QSqlDatabase Abre(const QString &nome) const;
};

// The argument that makes a program a workstation: "<program> --estacao <destination>".
inline constexpr const char *ArgumentoEstacao = "--estacao";
// A workstation process: answers the commands of its standard input on its standard
// output until "fim" or the end of the input. Exit code 0 when it ended normally.
int Estacao(int argc, char **argv);

struct Placar {
    int corridas = 0;
    int gravados = 0;     // saves that stored their row
    int duplicados = 0;   // saves refused with the duplicate's message
    int recusas = 0;      // saves refused with any other message, after the retries
    int repeticoes = 0;   // saves tried again after such a refusal
    int linhasAMais = 0;  // rows beyond one for a raced value
    QStringList outras;   // the other messages, as shown
};

// Runs 'corridas' races of each kind, numbered from 'primeira', between two
// workstations started as 'programa' with ArgumentoEstacao and the destination's
// arguments; 'db' reads what was stored. In each race both saves pass the screen's own
// checks (the early duplicate checks among them) before either goes on into its unit
// of work, so only the checks inside the unit and the unique indexes stand between the
// two. False (with 'erro') when a workstation could not be started or driven.
bool Corre(const QString &programa, const Destino &destino, const QSqlDatabase &db, int primeira, int corridas,
           QMap<Tipo, Placar> &placares, QString *erro);

} // namespace Corrida
