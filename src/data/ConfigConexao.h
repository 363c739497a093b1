#pragma once
#include <QString>

enum class Motor { SQLite, PostgreSQL };

// What the connection file says, after the substitution of an empty primary server.
// Ports keep the comma the file's rule puts in front ("," + port) or are empty.
struct ConfigConexao
{
    QString provedor;
    Motor motor = Motor::SQLite;
    QString servidorPrimario;
    QString portaPrimaria;
    QString servidorAlternativo;
    QString portaAlternativa;
    QString banco;      // SQLite: the database file; PostgreSQL: the database name
    QString usuario;
    QString senha;

    // SQLite: the database file, relative paths taken from the program folder.
    QString ArquivoBanco() const;
};

enum class LeituraConfig {
    Ok,
    Ausente,                // no ConfigQvx.cfg
    Ilegivel,               // read error, or marker or product code not a number
    Invalida,               // wrong marker, other product code, empty required value
    ProvedorNaoSuportado,   // a provider other than SQLite and PostgreSQL
};

// Format marker of the first line and the file name.
inline constexpr const char *MarcadorConfig = "20170104";
inline constexpr const char *ArquivoConfig = "ConfigQvx.cfg";

// Reads and checks a connection file without showing anything.
LeituraConfig LeArquivoConfiguracao(const QString &arquivo, ConfigConexao &cfg);
// Engine named by a provider line ("SQLite", "PostgreSQL", any case); false for others.
bool MotorDoProvedor(const QString &provedor, Motor &motor);
QString ProvedoresSuportados();   // "SQLite, PostgreSQL"

// Reads PastaSistema + "ConfigQvx.cfg"; on failure shows the message that says why
// and returns false.
bool LeConfiguracao(ConfigConexao &cfg);

// Writes a connection file: 11 scrambled lines, readable by its owner only.
// Returns an empty text on success, otherwise what was wrong.
QString GravaArquivoConfiguracao(const QString &arquivo, const ConfigConexao &cfg);
