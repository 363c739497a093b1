#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The first rows of a new database.

// Every permission text the system asks PermissoesTela about (the screen registry of a
// new database, in the order of their codes); each text is declared in TextosTelas.h.
const QStringList &TelasDoSistema();

// Empties and fills Parametros (stamp "05/03/2010 17:13", version 1), store 1,
// TiposCliente, the supplier row, TipoContato, Cargos, the support user "ADM" (code
// 0, role 1, the installation's initial password stored as a hash), the screen
// registry and the rights of every role (role 1 every right, the others none).
bool Cad_BancoDeDadosNovo(const QSqlDatabase &db);

// One Brazilian municipality of the IBGE list.
struct Municipio
{
    int ibge = 0;
    QString nome;
    QString uf;
};
// The list compiled into the program (data/municipios.csv); empty when unreadable.
QList<Municipio> Municipios();
// Empties Cidades and loads the municipalities (CidCodigo 1..n in IBGE order), then
// derives Pais "BRASIL", IBGECodPais 1058, IBGECodUF (first two digits of the city
// code) and the upper-case Nome.
bool Cad_Cidades(const QSqlDatabase &db);

// Makes sure a screen description is registered: the description (code maximum + 1)
// when missing, a rights row ("N") for every role that lacks one for it, and every
// right for the administrator role (the lowest code), as the rights check does.
bool RegistraTela(const QString &descricao, const QSqlDatabase &db);

// The support user's initial password (installation setting).
QString SenhaInicialSuporte();
