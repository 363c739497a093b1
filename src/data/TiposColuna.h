#pragma once
#include <QString>

// The program's column types (those of SQL Server, in which the schema is written)
// mapped to an engine's types, in one place for both engines.
struct MapaTipos
{
    QString identidade;    // int identity(1,1)
    QString dataHora;      // datetime, smalldatetime
    QString binario;       // image, varbinary(max)
    QString texto;         // text, ntext, varchar(max)
    QString decimal;       // decimal(p,s) / numeric(p,s): "%1" receives "(p,s)"
    QString dinheiro;      // money
    QString caractere;     // char(n), nchar(n): "%1" receives "(n)"
    QString logico;        // bit
    QString flutuante;     // float
    QString agora;         // default getdate()
};

QString TraduzTiposColunas(const QString &definicao, const MapaTipos &mapa);
