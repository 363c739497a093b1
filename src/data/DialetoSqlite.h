/*
 * Declares the SQLite dialect and HandleSqlite. HandleSqlite reaches the native handle behind a Qt
 * connection, so this dialect and the busy-lock wait can call the SQLite API directly, for example
 * to register functions or install a busy handler.
 */
#pragma once
#include "Dialeto.h"

// A forward declaration is enough for the pointer, so files that include this header need not
// include sqlite3.h.
struct sqlite3;

// The SQLite handle of an open connection of the Qt driver (null for another engine).
sqlite3 *HandleSqlite(const QSqlDatabase &db);

// Unlike the PostgreSQL dialect, it keeps Dialeto's own PaginaPelasChaves.
class DialetoSqlite : public Dialeto
{
public:
    Motor MotorBanco() const override { return Motor::SQLite; }
    QString Nome() const override { return QStringLiteral("SQLite"); }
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
};
