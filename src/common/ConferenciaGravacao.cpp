/*
 * Checks a registry row against its table around a save. ConfereUnicos looks for an existing row
 * that repeats the columns of each uniqueness rule. ViolacaoUnica maps an engine's
 * unique-violation error back to the rule it broke. LeTamanhos reads the widths of the text
 * columns once, so that TextoLongo can report the first value too long for its column; until
 * LeTamanhos has filled that map, TextoLongo finds nothing.
 */
#include "ConferenciaGravacao.h"
#include "ConjuntoRegistros.h"
#include "Dialeto.h"
#include "NFuncoesADO.h"
#include "RegistroEditavel.h"
#include <QRegularExpression>
#include <QSqlError>

ConferenciaGravacao::ConferenciaGravacao(const DefinicaoCadastro &definicao, const QSqlDatabase &banco)
    : def(definicao), db(banco)
{
}

// Writes a value as SQL text by the column's kind: integers as digits, decimals as their stored
// text with a point, dates as ISO text and other text through TextoSQL. A NULL gives empty, and
// ConfereUnicos tests for NULL before calling.
QString ConferenciaGravacao::literal(const ConjuntoRegistros &conjunto, const QString &c, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (conjunto.Tipo(c)) {
    case TipoDado::Inteiro:
        return QString::number(v.toLongLong());
    case TipoDado::Decimal:
        return v.toString();
    case TipoDado::Data:
    case TipoDado::DataHora:
        return TextoSQL(DataHoraISO(v.toDateTime()));
    default:
        return TextoSQL(v.toString());
    }
}

// Inside the save's unit, under the table's lock: the first duplicate found (null when
// none). Another workstation saving the same value at the same moment waits for this
// unit, and then finds this row.
bool ConferenciaGravacao::ConfereUnicos(RegistroEditavel &r, qint64 proprio, const UnicidadeCadastro *&achado)
{
    achado = nullptr;
    const Dialeto &dialeto = Dialeto::Para(db);
    for (const UnicidadeCadastro &u : std::as_const(def.unicos)) {
        // Normalizing writes the normalized value into the record before the check, and only when
        // it differs, so the row is saved in the form it was compared in.
        if (u.normaliza)
            for (const QString &c : u.colunas) {
                const QVariant antes = r.Valor(c);
                const QVariant depois = u.normaliza(antes);
                if (depois != antes)
                    r.DefineValor(c, depois);
            }
        // A rule whose conta predicate rejects this row is skipped.
        if (u.conta && !u.conta(r))
            continue;
        QStringList condicoes;
        for (const QString &c : u.colunas) {
            const QVariant v = r.Valor(c);
            const TipoDado tipo = r.Manutencao()->Tipo(c);
            const bool texto = tipo == TipoDado::Texto || tipo == TipoDado::Memo;
            // A NULL column matches only rows where that column is also NULL.
            if (!v.isValid() || v.isNull())
                condicoes << c + QStringLiteral(" is null");
            else if (texto && u.ignoraCaixa)
                condicoes << dialeto.IgualTexto(c, v.toString());
            else if (texto)
                condicoes << c + QStringLiteral(" = ") + TextoSQL(v.toString());
            else
                condicoes << c + QStringLiteral(" = ") + literal(*r.Manutencao(), c, v);
        }
        // A key of -1 marks a new row; otherwise the row itself is excluded, so saving it
        // unchanged does not count as a duplicate.
        if (proprio != -1)
            condicoes << def.chave + QStringLiteral(" <> ") + QString::number(proprio);
        if (!u.tabelaToda && !def.restricao.trimmed().isEmpty())
            condicoes << QLatin1Char('(') + def.restricao + QLatin1Char(')');
        bool ok = false;
        const QString linha = RetornaSql(QStringLiteral("select ") + def.chave + QStringLiteral(" from ") + def.tabela
                                             + QStringLiteral(" where ") + condicoes.join(QStringLiteral(" and ")),
                                         {.db = db, .tela = nomeTela, .ok = &ok})
                                  .trimmed();
        // A failed query returns false with no rule found.
        if (!ok)
            return false;
        if (!linha.isEmpty()) {
            achado = &u;
            return true;
        }
    }
    return true;
}

const UnicidadeCadastro *ConferenciaGravacao::ViolacaoUnica(const QSqlError &erro) const
{
    // PostgreSQL names the index ("uk_clientes_cnpj"); SQLite names an index on
    // expressions ('UK_Cidades_NomeUFPais') and otherwise the columns (Clientes.CliCNPJ).
    const QString texto = erro.databaseText() + QLatin1Char('\n') + erro.text();
    static const QRegularExpression sqlite(QStringLiteral("UNIQUE constraint failed: ([^\\n]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = sqlite.match(texto);
    // An error counts as a unique violation by SQLite's message, by SQLSTATE 23505 or by
    // PostgreSQL's wording. A rule then matches by its index name in double or single quotes, or
    // by SQLite's column list "Tabela.Col1, Tabela.Col2". A rule with an empty indice is skipped
    // before either test.
    if (!m.hasMatch() && erro.nativeErrorCode() != QLatin1String("23505")
        && !texto.contains(QLatin1String("violates unique constraint"), Qt::CaseInsensitive))
        return nullptr;
    const QString falhou = m.captured(1).trimmed();
    for (const UnicidadeCadastro &u : def.unicos) {
        if (u.indice.isEmpty())
            continue;
        if (texto.contains(QLatin1Char('"') + u.indice + QLatin1Char('"'), Qt::CaseInsensitive)
            || texto.contains(QLatin1Char('\'') + u.indice + QLatin1Char('\''), Qt::CaseInsensitive))
            return &u;
        QStringList colunas;
        for (const QString &c : u.colunas)
            colunas << def.tabela + QLatin1Char('.') + c;
        if (falhou.compare(colunas.join(QStringLiteral(", ")), Qt::CaseInsensitive) == 0)
            return &u;
    }
    return nullptr;
}

bool ConferenciaGravacao::LeTamanhos()
{
    // Widths are read once per object; a failed read leaves tamanhosLidos false, so the next call
    // tries again.
    if (tamanhosLidos)
        return true;
    bool ok = false;
    const QString linhas = RetornaSqlLista(Dialeto::Para(db).SqlTamanhosTexto(def.tabela), QStringLiteral("\n"),
                                           {.db = db, .tela = nomeTela, .ok = &ok});
    if (!ok)
        return false;
    for (const QString &l : linhas.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Each line is name:width split at its last colon, with the name lower-cased: "CliNome:60"
        // stores clinome as 60. A width of 0, or one that is not a number, is left out.
        const int n = l.section(QLatin1Char(':'), -1).trimmed().toInt();
        if (n > 0)
            tamanhos.insert(l.section(QLatin1Char(':'), 0, -2).trimmed().toLower(), n);
    }
    tamanhosLidos = true;
    return true;
}

QString ConferenciaGravacao::TextoLongo(const QStringList &colunas, const QVariantList &valores, QString &coluna) const
{
    for (qsizetype i = 0; i < colunas.size() && i < valores.size(); ++i) {
        const int maximo = tamanhos.value(colunas.at(i).toLower(), 0);
        const QVariant &v = valores.at(i);
        // Only text values of columns with a known width are measured.
        if (maximo <= 0 || !v.isValid() || v.isNull() || v.typeId() != QMetaType::QString)
            continue;
        // both engines count characters; blanks at the end beyond the width are dropped
        QString t = v.toString();
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        // Counts code points, so a character outside the basic plane counts once. With width 5,
        // "abcdef  " is cut to "abcdef" and reported as 6.
        const qsizetype tamanho = t.toUcs4().size();
        if (tamanho <= maximo)
            continue;
        coluna = colunas.at(i);
        QString rotulo = coluna;
        // coluna comes back in the screen's spelling of the field, so the caller can find that
        // field.
        for (const CampoCadastro &c : def.campos)
            if (c.Nome().compare(coluna, Qt::CaseInsensitive) == 0) {
                coluna = c.Nome();   // as the screen names its field
                rotulo = c.Rotulo();
            }
        return QStringLiteral("O campo %1 aceita no máximo %2 (foram informados %3).")
            .arg(rotulo, maximo == 1 ? QStringLiteral("1 caractere") : QStringLiteral("%1 caracteres").arg(maximo))
            .arg(tamanho);
    }
    return QString();
}

