#pragma once
#include <QSqlDatabase>
#include <QString>

// Views and functions the screens call inside their SELECTs, with the same call
// shape on both engines:
//   V_Inadimplencia (CliCodigo, Inadimplente)     clients with an instalment overdue
//   V_DataAtual (DataAtual)                       the server's current date and time
//   F_ConverteSegHorasStr(minutos)                "h:mm" text of a number of minutes
//   F_ConsltasExamesDescricoes(numero, relatorio) exam descriptions of an attendance
//                                                 ("A") or of an appointment ("G")
// Views are views on both engines. The functions are SQL functions installed by the
// chains on PostgreSQL; SQLite cannot keep functions in the file, so there they are
// C++ functions registered on each connection by RegistraFuncoesBanco().

// Registers the SQLite functions on a connection; nothing to do on PostgreSQL. Every
// connection the program opens calls it right after Dialeto::PreparaConexao.
bool RegistraFuncoesBanco(const QSqlDatabase &db);

// Creation scripts, each run after the object was dropped (false = failed, logged).
bool InstalaViewInadimplencia(const QSqlDatabase &db);
bool InstalaViewDataAtual(const QSqlDatabase &db);
bool InstalaFuncaoConverteSegHorasStr(const QSqlDatabase &db);
bool InstalaFuncaoConsultasExamesDescricoes(const QSqlDatabase &db);

// The functions' rules, also used by the SQLite registration.
QString ConverteSegHorasStr(qint64 minutos);
