#pragma once
#include "DefinicaoCadastro.h"
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class ConjuntoRegistros;
class QSqlError;
class RegistroEditavel;

// What a save asks the database inside its unit of work, before the row is written:
// whether a value that must be unique is already held by another row (the definition's
// 'unicos'), which of those checks a unique index that refused a statement stands for,
// and whether a text is longer than its column. No widgets: the record tells the user.
class ConferenciaGravacao
{
public:
    // 'definicao' is the record's own, read as it is at each save (a child's restriction
    // follows its parent).
    ConferenciaGravacao(const DefinicaoCadastro &definicao, const QSqlDatabase &db);
    void DefineTela(const QString &nome) { nomeTela = nome; }

    // False when a check could not run; 'achado' is the first duplicate found (null when
    // none). 'proprio' is the record's own code, never its own duplicate (-1: none).
    // Values a check normalises (digits only) are written back into the record.
    bool ConfereUnicos(RegistroEditavel &registro, qint64 proprio, const UnicidadeCadastro *&achado);
    // The duplicate check whose unique index refused a statement, or null.
    const UnicidadeCadastro *ViolacaoUnica(const QSqlError &erro) const;
    // The most characters of each text column of the table (lower-case names), read
    // once from the catalogue; false when it could not be read.
    bool LeTamanhos();
    // The first value longer than its column ("" when none), with its field in 'coluna'.
    QString TextoLongo(const QStringList &colunas, const QVariantList &valores, QString &coluna) const;

private:
    static QString literal(const ConjuntoRegistros &conjunto, const QString &coluna, const QVariant &valor);

    const DefinicaoCadastro &def;
    QSqlDatabase db;
    QString nomeTela;
    QHash<QString, int> tamanhos;
    bool tamanhosLidos = false;
};
