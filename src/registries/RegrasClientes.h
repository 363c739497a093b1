#pragma once
#include "DefinicaoCadastro.h"
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>

class RegistroEditavel;

// What differs between the two registries kept in the table Clientes: companies
// (CliPFPJ "J") and patients (CliPFPJ "F"). The rules below are written once for both
// and read the differences from here.
struct PerfilClientes {
    QString pfpj;                 // "J" or "F"
    QString titulo;               // caption
    QString tela;                 // rights text
    QString telaOutros;           // "...: Alterar de outros representantes"
    QString referencia;           // "essa empresa" / "esse paciente"
    QString rotuloBusca;
    QString arquivoModoTeste;     // copy of every list query in test mode ("" none)
    QString nomeVazio;            // save check 1
    QString nomeDuplicado;        // question when another row has the same name
    QString cidadeVazia;          // residence / contract city missing
    QString cepCurto;             // residence / contract CEP shorter than 8
    QString aviso180;             // "... a mais de 180 dias sem atualização cadastral."
    QString campoEmail;           // leaving it shows sub-page "Endereço"
    QString consignacoes;         // "esse empresa" is how the company message always read

    bool Empresa() const { return pfpj == QLatin1String("J"); }
    static PerfilClientes Empresas();
    static PerfilClientes Pacientes();
};

namespace RegrasClientes {

// "Cidade" of the lists: UF + " - " + name; "" when the code names no city.
QString CidadeLista(const QSqlDatabase &db, qint64 codigoCidade);
// Name + ", " + UF of a city, as the address groups show it.
QString CidadeEndereco(const QSqlDatabase &db, qint64 codigoCidade);
// UF of the city; "" for none.
QString UFCidade(const QSqlDatabase &db, const QVariant &codigoCidade);
bool CidadeExiste(const QSqlDatabase &db, const QVariant &codigoCidade);

// Days since the last change (Data_Updat, else Data_Insert) up to 'hoje'; 0 when the
// row is missing.
int DiasSemAtualizacao(const QSqlDatabase &db, qint64 codigo, const QDate &hoje);

// Another Clientes row (either kind) holding this value in the column.
bool OutroComValor(const QSqlDatabase &db, const QString &coluna, const QString &valor, qint64 codigoProprio);

// Digits only ("" for none).
QString Digitos(const QString &texto);
// The registration reduced to letters, digits, "_", "-" and blanks.
QString InscricaoReduzida(const QString &ie);

// The check made when a field is left with a changed value; false refuses (the
// message already shown, the focus asked back). A city or company code that names no
// row is refused here without a message: its lookup field tells it as it is left.
bool ConfereCampo(RegistroEditavel &r, const PerfilClientes &p, const QString &coluna);
// The save checks, in their order, each with its message and field.
bool ConfereGravacao(RegistroEditavel &r, const PerfilClientes &p);

// What refuses a deletion, in order: sales, occurrences, consignments, then the
// clinic's own references (attendances, appointments, price tables, closings,
// employees).
QList<ReferenciaCadastro> Referencias(const PerfilClientes &p);

// The lookups of a client's cities (names read by the screen) and of a patient's company.
DefinicaoBusca BuscaCidade();
DefinicaoBusca BuscaEmpresa();
// The field of a Clientes column, as both screens edit it; 'rotulo' replaces the
// usual label when given.
CampoCadastro Campo(const QString &coluna, const QString &rotulo = QString());
// The fields of these columns, in order (the code first).
QList<CampoCadastro> Campos(const QStringList &colunas, const QHash<QString, QString> &rotulos = {});
// The columns of the two address groups and the note, shared by both screens.
QStringList ColunasEndereco();

// The parts of a registry definition both screens share: table, key, audit, list,
// search, defaults, checks, deletion, exchange slots. The fields are the caller's.
DefinicaoCadastro DefinicaoBase(const PerfilClientes &p, const QSqlDatabase &db);

} // namespace RegrasClientes
