#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// One column of the schema that holds a city code (an address).
struct ColunaCidade {
    QString tabela;
    QString coluna;
    QString dono;   // whose address it is, as a deletion refusal names it
};

// The merging of duplicate cities into one: every address that names one of the chosen
// cities is moved to the kept city, and the chosen cities are deleted, all in one unit
// of work. No widgets: TFormUnificacaoCidades wires it to its lists.
class UnificacaoCidades
{
public:
    enum class Resultado {
        Unificadas,            // every reference moved, the chosen cities deleted
        SemCidadesEscolhidas,  // nothing chosen other than the kept city
        PadraoInexistente,     // the kept city is not registered
        NadaAUnificar,         // none of the chosen cities is registered any more
        Falha                  // a statement failed: nothing changed (logged and shown)
    };

    // Every city column of the schema: patients and companies (home and billing
    // addresses), doctors and suppliers (both), the companies table and the stores
    // (address, billing and the person in charge of documents).
    static const QList<ColunaCidade> &Colunas();

    // The statements of one merging, in order: an update per city column, then the
    // deletion of the chosen cities other than the kept one.
    static QStringList Comandos(qint64 padrao, const QList<qint64> &escolhidas);

    static Resultado Unifica(qint64 padrao, const QList<qint64> &escolhidas,
                             const QSqlDatabase &db = QSqlDatabase::database(), const QString &tela = QString());

    // An item of the screen's lists: the code padded to 5 digits, " -  ", UF + " - " + name.
    static QString TextoItem(qint64 codigo, const QString &ufNome);
    // The code an item starts with (up to the separator).
    static std::optional<qint64> CodigoDoItem(const QString &item);
};
