#pragma once
#include "Dialeto.h"
#include <QList>
#include <utility>

class DialetoPostgres : public Dialeto
{
public:
    Motor MotorBanco() const override { return Motor::PostgreSQL; }
    QString Nome() const override { return QStringLiteral("PostgreSQL"); }
    bool PreparaConexao(QSqlDatabase &db, QSqlError *erro = nullptr) const override;
    QString Agora() const override;
    QString LiteralDataHora(const QDateTime &m) const override;
    QString SomaData(Unidade u, const QString &expr, const QString &quantidade) const override;
    QString DiferencaData(Unidade u, const QString &de, const QString &ate) const override;
    QString TraduzTipos(const QString &definicao) const override;
    QString SqlExisteTabela(const QString &tabela) const override;
    QString SqlExisteColuna(const QString &tabela, const QString &coluna) const override;
    QString SqlExisteIndice(const QString &tabela, const QString &indice) const override;
    QString SqlExisteView(const QString &view) const override;
    QString SqlExisteObjeto(const QString &nome) const override;
    QString SqlExisteProcedure(const QString &nome) const override;
    QString SqlExisteChavePrimaria(const QString &tabela) const override;
    QString SqlColunaIdentidade(const QString &tabela, const QString &coluna) const override;
    QString SqlTamanhosTexto(const QString &tabela) const override;
    QString SqlCriaChavePrimaria(const QString &tabela, const QString &colunas) const override;
    QString SqlExcluiChavePrimaria(const QString &tabela) const override;
    QString SqlExcluiIndice(const QString &tabela, const QString &indice) const override;
    QString SqlNomeServidor() const override;
    bool NoServidor(const QSqlDatabase &db) const override;
    bool PaginaPelasChaves() const override { return true; }

    // The session settings every SQL text of the program relies on, whatever the
    // server, the database or the role says: TextoSQL doubles apostrophes and leaves
    // backslashes alone, and ContemTexto escapes with a backslash, which is right only
    // while backslashes in '...' are ordinary characters; dates are ISO.
    static const QList<std::pair<const char *, const char *>> &ConfiguracoesSessao();
    // The same as libpq connection options ("options='-c ...' client_encoding=UTF8"), so
    // that they hold from the session's first statement: the Qt driver decides how it
    // quotes bound texts by asking the server right after connecting.
    static QString OpcoesConexao();
};
